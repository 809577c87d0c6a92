pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// A raised round button that pages the category row.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    property alias iconName: button.iconName
    property alias toolTip: button.toolTip
    signal clicked

    implicitWidth: 36
    implicitHeight: 36

    SoftShadow {
        anchors.fill: disc
        radius: width / 2
        blur: 8
        offsetY: 2
        color: Theme.alpha(root.scheme.shadow.a > 0 ? root.scheme.shadow : "#000000", 0.4)
    }
    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: root.scheme.surfaceContainerHighest
    }
    IconButton {
        id: button
        anchors.fill: parent
        implicitWidth: 36
        implicitHeight: 36
        scheme: root.scheme
        iconColor: root.scheme.onSurface
        onClicked: root.clicked()
    }
}
