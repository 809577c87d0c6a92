pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The face of the import-only transfer menu in the empty favorites tab.
Item {
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 20

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "devices"
            size: 18
            color: Theme.scheme.onSurfaceVariant
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            role: "labelLarge"
            color: Theme.scheme.onSurfaceVariant
            text: "Φέρε τα από άλλη συσκευή"
        }
    }
}
