pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The app's own open and save dialog, for desktops whose file chooser cannot be reached: the
// folders and files of one folder, a way up, and for saving the file's name. Ends with `chosen`
// (a full path) or `dismissed`, and answers the app's request for it, when one is given.
BottomSheet {
    id: root

    property FileChooserRequest request: null
    property string title: request ? request.title : ""
    property bool saving: request ? request.saving : false
    // Files listed when opening: those whose name ends in "." and this.
    property string extension: request ? request.extension : ""
    property string suggestedName: request ? request.suggestedName : ""
    property alias folder: listing.folder
    property string selectedPath

    signal chosen(string path)
    signal dismissed

    property bool _done: false
    readonly property string _saveName: nameField.text.trim()
    readonly property bool _canAccept: saving ? (_saveName.length > 0 && _saveName.indexOf("/") < 0)
                                              : selectedPath.length > 0

    // Saving over a file that is there already takes a second press, once the sheet has said so.
    property bool _replacing: false
    on_SaveNameChanged: _replacing = false

    function accept() {
        if (!_canAccept)
            return;
        if (saving && !_replacing && listing.holds(_saveName)) {
            _replacing = true;
            return;
        }
        _done = true;
        const path = saving ? listing.pathOf(_saveName) : selectedPath;
        close();
        chosen(path);
    }

    fullHeight: true
    onClosed: {
        if (!_done)
            dismissed();
    }
    onChosen: path => {
        if (request)
            request.choose(path);
    }
    onDismissed: {
        if (request)
            request.dismiss();
    }

    FolderListing {
        id: listing
        extension: root.saving ? "" : root.extension
        onFolderChanged: {
            root.selectedPath = "";
            root._replacing = false;
        }
        Component.onCompleted: {
            if (folder.length === 0)
                folder = startFolder();
        }
    }

    Column {
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 16
        spacing: 8

        AppText {
            objectName: "fileChooserTitle"
            width: parent.width - 48
            role: "titleLarge"
            weight: 800
            wrapMode: Text.Wrap
            text: root.title
        }

        Row {
            width: parent.width - 48
            spacing: 4
            IconButton {
                objectName: "fileChooserUp"
                iconName: "arrow_upward"
                toolTip: "Επάνω φάκελος"
                enabled: listing.canGoUp
                onClicked: listing.goUp()
            }
            AppText {
                objectName: "fileChooserFolder"
                width: parent.width - 44
                height: 40
                role: "bodyMedium"
                color: Theme.scheme.onSurfaceVariant
                elide: Text.ElideMiddle
                text: listing.shownFolder
            }
        }

        Rectangle {
            width: parent.width - 48
            height: Math.max(168, Math.min(420, (root.parent ? root.parent.height : 860) - (root.saving ? 400 : 320)))
            radius: 16
            color: Theme.scheme.surfaceContainerHigh
            clip: true

            ListView {
                id: list
                objectName: "fileChooserList"
                anchors.fill: parent
                anchors.margins: 4
                model: listing.entries
                keyNavigationEnabled: false
                Keys.onPressed: event => event.accepted = ViewKeys.navigate(list, event, 0)
                boundsBehavior: Flickable.StopAtBounds
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    readonly property bool selected: !modelData.folder && modelData.path === root.selectedPath
                    objectName: "fileChooserEntry"
                    width: ListView.view.width
                    height: 48
                    radius: 12
                    color: selected ? Theme.scheme.secondaryContainer : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: modelData.name
                    Accessible.selectable: true
                    Accessible.selected: selected

                    // A folder opens; a file is picked (its name taken, when saving), and with
                    // `confirm` (Enter, a double click) opened at once.
                    function activate(confirm: bool) {
                        if (modelData.folder) {
                            listing.folder = modelData.path;
                        } else if (root.saving) {
                            nameField.text = modelData.name;
                        } else {
                            root.selectedPath = modelData.path;
                            if (confirm)
                                root.accept();
                        }
                    }
                    // Rows take the focus from the keyboard only, so it is always marked.
                    activeFocusOnTab: true
                    Keys.onSpacePressed: activate(false)
                    Keys.onReturnPressed: activate(true)
                    Keys.onEnterPressed: activate(true)

                    StateLayer {
                        radius: 12
                        tint: Theme.scheme.onSurface
                        hovered: area.containsMouse
                        pressed: area.pressed
                        focused: row.activeFocus
                        ringInside: true
                    }
                    Icon {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: row.modelData.folder ? "folder" : "description"
                        color: row.modelData.folder ? Theme.scheme.primary : Theme.scheme.onSurfaceVariant
                    }
                    AppText {
                        x: 48
                        width: parent.width - 60
                        anchors.verticalCenter: parent.verticalCenter
                        role: "bodyLarge"
                        color: row.selected ? Theme.scheme.onSecondaryContainer : Theme.scheme.onSurface
                        elide: Text.ElideMiddle
                        text: row.modelData.name
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: row.activate(false)
                        onDoubleClicked: {
                            if (!row.modelData.folder && !root.saving)
                                root.accept();
                        }
                    }
                }
            }

            AppText {
                objectName: "fileChooserEmpty"
                visible: list.count === 0
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                role: "bodyMedium"
                color: Theme.scheme.onSurfaceVariant
                text: root.saving ? "Ο φάκελος είναι άδειος" : "Δεν υπάρχουν αρχεία ." + root.extension + " εδώ"
            }
        }

        ViewTabOrder {
            view: list
        }

        FormTextField {
            id: nameField
            objectName: "fileChooserName"
            visible: root.saving
            width: parent.width - 48
            label: "Όνομα αρχείου"
            iconName: "description"
            text: root.suggestedName
            enterKeyType: Qt.EnterKeyDone
            onAccepted: root.accept()
        }

        AppText {
            objectName: "fileChooserReplaceNote"
            visible: root._replacing
            width: parent.width - 48
            role: "bodyMedium"
            color: Theme.scheme.error
            wrapMode: Text.Wrap
            text: "Υπάρχει ήδη αρχείο «" + root._saveName + "» σε αυτόν τον φάκελο. Θέλεις να το αντικαταστήσεις;"
        }

        Item { width: 1; height: 8 }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 24
            spacing: 8
            AppButton {
                objectName: "fileChooserCancel"
                variant: "text"
                text: "Άκυρο"
                onClicked: root.close()
            }
            AppButton {
                objectName: "fileChooserAccept"
                enabled: root._canAccept
                text: root._replacing ? "Αντικατάσταση" : root.saving ? "Αποθήκευση" : "Άνοιγμα"
                onClicked: root.accept()
            }
        }
    }
}
