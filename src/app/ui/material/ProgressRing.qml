pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Indeterminate circular progress: an arc that grows, shrinks and turns. Buttons carry one for
// their busy state; its arc is built the first time it shows.
Item {
    id: root

    property color color: Theme.scheme.primary
    property real strokeWidth: 4
    property bool roundCap: false
    property bool running: visible

    implicitWidth: 36
    implicitHeight: 36

    Loader {
        anchors.fill: parent
        active: root.visible
        Component.onCompleted: setSource(Qt.resolvedUrl("ProgressArc.qml"), { ring: root })
    }
}
