pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Small top app bar with a back button; surface-container once content scrolls under it.
Rectangle {
    id: root

    property string title
    property bool scrolled: false

    implicitHeight: 64
    color: scrolled ? Theme.scheme.surfaceContainer : Theme.scheme.surface
    Behavior on color { enabled: !Theme.fading; ColorAnimation { duration: 150 } }

    IconButton {
        id: back
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        iconColor: Theme.scheme.onSurface
        toolTip: "Back"
        onClicked: Navigation.pop()
    }
    AppText {
        anchors.left: back.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        role: "titleLarge"
        text: root.title
    }
    Shortcut {
        sequences: ["Alt+Left", "Escape"]
        onActivated: Navigation.pop()
    }
}
