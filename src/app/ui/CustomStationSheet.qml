pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The sheet in which the listener adds a stream of their own, or edits one: a name and a stream
// address, checked when saving. A playlist link is resolved to its stream before the station is
// stored. Adding plays the new station; editing the current station plays it with its new
// address. Create one per opening:
//     Component { id: sheet; CustomStationSheet {} }
//     sheet.createObject(parent, { editing: station, browseAll: () => … }).open()
// It destroys itself once closed (unless `destroyOnClose` is off).
BottomSheet {
    id: root

    // The custom station to edit; absent (undefined or null) when adding.
    property var editing
    // What the browse-all hint does after the sheet has closed; no hint when null or editing.
    property var browseAll: null
    property bool destroyOnClose: true

    readonly property bool isEditing: editing !== undefined && editing !== null && editing.isValid
    readonly property bool busy: form.busy
    property bool _dismissed: false

    property alias nameField: nameField
    property alias urlField: urlField
    property alias saveButton: saveButton

    function validateUrl(text: string): string {
        return form.validateUrl(text);
    }

    function _save() {
        if (form.busy)
            return;
        nameField.errorText = form.validateName(nameField.text);
        urlField.errorText = form.validateUrl(urlField.text);
        if (nameField.hasError || urlField.hasError)
            return;
        if (isEditing)
            form.update(nameField.text, urlField.text, editing);
        else
            form.add(nameField.text, urlField.text);
    }

    fullHeight: true
    onAboutToHide: _dismissed = true
    onOpened: {
        if (!isEditing)
            nameField.forceInputFocus();
    }
    onClosed: {
        if (destroyOnClose)
            destroy();
    }

    CustomStationForm {
        id: form
        favorites: FavoritesController
        onSaved: (station, added) => {
            // Dismissed while resolving: the station is stored, nothing more happens.
            if (root._dismissed)
                return;
            root.close();
            if (added || PlayerController.isCurrent(station))
                PlayerController.play(station);
        }
    }

    Item {
        width: parent ? parent.width : 0
        implicitHeight: content.implicitHeight + 16

        Column {
            id: content
            x: 24
            width: parent.width - 48

            AppText {
                width: parent.width
                role: "titleLarge"
                weight: Font.ExtraBold
                objectName: "sheetTitle"
                text: root.isEditing ? "Επεξεργασία σταθμού" : "Δικός σου σταθμός"
                color: root.scheme.onSurface
            }
            Item { width: 1; height: 4 }
            AppText {
                width: parent.width
                role: "bodyMedium"
                // The examples keep together: wrapped, they take the second line as one.
                text: "Βάλε τη διεύθυνση του stream " + "(π.χ. .mp3, .aac, .m3u8 ή .pls).".replace(/ /g, "\u00a0")
                color: root.scheme.onSurfaceVariant
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
            Item { visible: hint.visible; width: 1; height: 12 }
            BrowseAllHint {
                id: hint
                objectName: "browseAllHint"
                visible: !root.isEditing && typeof root.browseAll === "function"
                width: parent.width
                scheme: root.scheme
                onClicked: {
                    const action = root.browseAll;
                    root.close();
                    action();
                }
            }
            Item { width: 1; height: 20 }
            FormTextField {
                id: nameField
                objectName: "nameField"
                width: parent.width
                scheme: root.scheme
                label: "Όνομα"
                iconName: "radio"
                text: root.isEditing ? root.editing.name : ""
                enterKeyType: Qt.EnterKeyNext
                onAccepted: urlField.forceInputFocus()
            }
            Item { width: 1; height: 12 }
            FormTextField {
                id: urlField
                objectName: "urlField"
                width: parent.width
                scheme: root.scheme
                label: "Διεύθυνση stream (URL)"
                hint: "https://…"
                iconName: "link"
                text: root.isEditing ? root.editing.streamUrl : ""
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                enterKeyType: Qt.EnterKeyDone
                onAccepted: {
                    if (!form.busy)
                        root._save();
                }
            }
            Item { width: 1; height: 20 }
            AppButton {
                id: saveButton
                objectName: "saveButton"
                width: parent.width
                scheme: root.scheme
                variant: "filled"
                iconName: "check"
                text: "Αποθήκευση"
                busy: form.busy
                enabled: !form.busy
                onClicked: root._save()
            }
        }
    }
}
