pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The actions of one favorite, from a long press or a right click: edit (custom stations) and
// remove. `chosen` carries "edit" or "remove"; dismissing the sheet chooses nothing.
BottomSheet {
    id: root

    property station station
    signal chosen(string action)

    function choose(action: string) {
        close();
        chosen(action);
    }

    component Entry: T.AbstractButton {
        id: entry
        property string iconName
        property string choice
        width: parent ? parent.width : 0
        implicitHeight: 56
        hoverEnabled: true
        Accessible.name: text
        Keys.onReturnPressed: entry.clicked()
        Keys.onEnterPressed: entry.clicked()
        onClicked: root.choose(choice)
        background: StateLayer {
            hovered: entry.hovered
            pressed: entry.pressed
            focused: entry.visualFocus
            ringInside: true
            pressPoint: Qt.point(entry.pressX, entry.pressY)
        }
        contentItem: Item {
            Row {
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: entry.iconName
                    color: root.scheme.onSurfaceVariant
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    role: "bodyLarge"
                    text: entry.text
                }
            }
        }
    }

    Column {
        width: parent.width

        Row {
            x: 24
            width: parent.width - 48
            height: 56
            spacing: 16
            StationLogo {
                anchors.verticalCenter: parent.verticalCenter
                station: root.station
                size: 40
            }
            Column {
                width: parent.width - 56
                anchors.verticalCenter: parent.verticalCenter
                AppText {
                    width: parent.width
                    role: "titleMedium"
                    weight: 700
                    text: root.station.name
                    mayElide: true
                }
                AppText {
                    width: parent.width
                    role: "bodyMedium"
                    color: root.scheme.onSurfaceVariant
                    text: root.station.subtitle
                    mayElide: true
                }
            }
        }
        Entry {
            objectName: "action:edit"
            visible: root.station.isCustom
            iconName: "edit"
            choice: "edit"
            text: "Επεξεργασία"
        }
        Entry {
            objectName: "action:remove"
            readonly property bool custom: root.station.isCustom
            iconName: custom ? "delete_outline" : "star_border"
            choice: "remove"
            text: custom ? "Διαγραφή σταθμού" : "Αφαίρεση από τα αγαπημένα"
        }
        Item { width: 1; height: 8 }
    }
}
