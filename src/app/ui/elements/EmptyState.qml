pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// A centred message for an empty list: icon in a circle, optional title, message, and an action.
Flickable {
    id: root

    property string icon
    property string title
    property string message
    // The action element (a button, or a column of them) goes in as the child.
    default property alias action: actionSlot.data
    property colorScheme scheme: Theme.scheme

    implicitHeight: column.implicitHeight + 64
    contentHeight: Math.max(height, column.implicitHeight + 64)
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    clip: true

    Column {
        id: column
        width: Math.min(root.width - 64, implicitWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(32, (root.height - implicitHeight) / 2)
        spacing: 0

        Rectangle {
            width: 88
            height: 88
            radius: 44
            anchors.horizontalCenter: parent.horizontalCenter
            color: root.scheme.primaryContainer
            Icon {
                anchors.centerIn: parent
                name: root.icon
                size: 44
                color: root.scheme.onPrimaryContainer
            }
        }
        Item { width: 1; height: 20 }
        AppText {
            visible: root.title.length > 0
            width: Math.min(implicitWidth, root.width - 64)
            anchors.horizontalCenter: parent.horizontalCenter
            role: "titleLarge"
            weight: Font.Bold
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { visible: root.title.length > 0; width: 1; height: 8 }
        AppText {
            width: Math.min(implicitWidth, root.width - 64)
            anchors.horizontalCenter: parent.horizontalCenter
            role: "bodyLarge"
            text: root.message
            color: root.scheme.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 24 }
        Item {
            id: actionSlot
            anchors.horizontalCenter: parent.horizontalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    SmoothScrollController { flickable: root }
}
