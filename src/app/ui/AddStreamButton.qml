pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The text button that adds a stream of the listener's own; `clicked` opens the custom station
// sheet.
AppButton {
    id: root

    objectName: "addStreamButton"
    variant: "text"
    iconName: "add_link"
    text: "Πρόσθεσε δικό σου stream"
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.iconName
                size: 18
                color: root.scheme.onSurfaceVariant
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                role: "labelLarge"
                text: root.text
                color: root.scheme.onSurfaceVariant
            }
        }
    }
}
