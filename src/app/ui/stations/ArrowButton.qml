pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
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

    DropShadow {
        anchors.fill: disc
        source: disc
        verticalOffset: 2
        radius: 8
        samples: 17
        color: Theme.alpha(root.scheme.shadow.a > 0 ? root.scheme.shadow : "#000000", 0.4)
        transparentBorder: true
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
