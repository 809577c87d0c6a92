pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// An outlined crescent moon on the 24-unit icon grid, drawn as a stroke: the icon font carries
// only filled moons. The stroke is a shape, built by name when it first shows so that the
// screens that merely hold a moon do not load the shapes module.
Item {
    id: root

    property real size: 24
    property color color: Theme.scheme.onSurfaceVariant

    width: size
    height: size

    Loader {
        anchors.fill: parent
        active: root.visible
        Component.onCompleted: setSource(Qt.resolvedUrl("OutlinedMoonPath.qml"), { moon: root })
    }
}
