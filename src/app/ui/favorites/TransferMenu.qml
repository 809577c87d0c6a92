pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The favorites transfer menu: QR share, export and import, or import alone. Its face is the
// three-dots button, or `label` when one is given.
T.AbstractButton {
    id: root

    property bool importOnly: false
    // Shows ImportLabel in place of the three dots.
    property bool labelled: false
    // The TransferHost the chosen flow reports to.
    property TransferHost host: null
    property colorScheme scheme: Theme.scheme
    readonly property alias menu: popup
    readonly property string toolTip: importOnly ? "Εισαγωγή αγαπημένων" : "Μεταφορά αγαπημένων"

    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.name: toolTip
    Accessible.role: Accessible.ButtonMenu
    onClicked: popup.open()

    function choose(action: string) {
        popup.close();
        if (action === "showQr")
            host.openShareSheet();
        else if (action === "scanQr")
            host.openScanner();
        else if (action === "exportFile")
            FavoritesTransferUi.exportFile(host);
        else
            FavoritesTransferUi.importFile(host);
    }

    background: Item {
        StateLayer {
            ringColor: root.scheme.secondary
            radius: Math.min(width, height) / 2
            tint: root.scheme.onSurfaceVariant
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        id: face
        implicitWidth: root.labelled ? label.implicitWidth : 40
        implicitHeight: root.labelled ? label.implicitHeight : 40
        ImportLabel {
            id: label
            visible: root.labelled
            anchors.fill: parent
        }
        Icon {
            visible: !root.labelled
            anchors.centerIn: parent
            name: "more_vert"
            color: root.scheme.onSurfaceVariant
        }
    }

    AppToolTip {
        scheme: root.scheme
        text: root.toolTip
        visible: root.hovered && !popup.visible
    }

    component Entry: T.AbstractButton {
        id: entry
        property string iconName
        property string choice
        width: popup.availableWidth
        visible: !root.importOnly || choice === "importFile"
        implicitWidth: entryRow.implicitWidth + 24
        implicitHeight: 48
        hoverEnabled: true
        Accessible.name: text
        Keys.onReturnPressed: entry.clicked()
        Keys.onEnterPressed: entry.clicked()
        onClicked: root.choose(choice)
        background: StateLayer {
            ringColor: root.scheme.secondary
            tint: root.scheme.onSurface
            hovered: entry.hovered
            pressed: entry.pressed
            focused: entry.visualFocus
            ringInside: true
            pressPoint: Qt.point(entry.pressX, entry.pressY)
        }
        contentItem: Item {
            Row {
                id: entryRow
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.iconName
                    color: root.scheme.onSurfaceVariant
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    role: "bodyLarge"
                    color: root.scheme.onSurface
                    text: entry.text
                }
            }
        }
    }

    T.Popup {
        id: popup
        objectName: "transferMenu"
        x: root.importOnly ? (root.width - width) / 2 : root.width - width
        y: root.height
        padding: 0
        topPadding: 8
        bottomPadding: 8
        // As wide as the widest entry within the usual menu bounds, and kept inside the window.
        implicitWidth: Math.min(280, Math.max(112, qrEntry.visible ? qrEntry.implicitWidth : 0,
                                              exportEntry.visible ? exportEntry.implicitWidth : 0,
                                              importEntry.implicitWidth))
        margins: 8
        implicitHeight: entries.implicitHeight + topPadding + bottomPadding
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
        // Opened from the keyboard, the menu puts the focus on its first entry, arrows move it,
        // and closing gives it back to the button.
        focus: true
        property bool _fromKeyboard: false
        onAboutToShow: _fromKeyboard = root.visualFocus
        onOpened: if (_fromKeyboard) ViewKeys.focusInside(entries)
        onClosed: ViewKeys.giveBack(root, _fromKeyboard, T.Overlay.overlay)
        background: Rectangle {
            radius: 4
            color: root.scheme.surfaceContainer
            border.width: 1
            border.color: Theme.alpha(root.scheme.outlineVariant, 0.5)
        }
        contentItem: Column {
            id: entries
            Keys.onPressed: event => event.accepted = ViewKeys.navigateGroup(entries, event)
            Entry {
                id: qrEntry
                objectName: "menu:showQr"
                iconName: "qr_code_2"
                choice: "showQr"
                text: "Κοινοποίηση με QR"
            }
            Entry {
                id: exportEntry
                objectName: "menu:exportFile"
                iconName: "save"
                choice: "exportFile"
                text: "Εξαγωγή σε αρχείο"
            }
            Entry {
                id: importEntry
                objectName: "menu:importFile"
                iconName: "file_open"
                choice: "importFile"
                text: "Εισαγωγή από αρχείο"
            }
        }
    }
}
