import QtQuick
import QtQuick.Shapes
import Brizolet

// The stroke of an outlined moon, built when the moon first shows.
Shape {
    id: root

    required property OutlinedMoon moon
    readonly property real size: moon.size
    readonly property color color: moon.color

    anchors.fill: parent
    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeColor: root.color
        strokeWidth: 2 * root.size / 24
        fillColor: "transparent"
        joinStyle: ShapePath.RoundJoin
        scale: Qt.size(root.size / 24, root.size / 24)
        startX: 10.73
        startY: 3.09
        // Round the lit side from the top, past the left and the bottom, to the right...
        PathArc {
            x: 20.91
            y: 13.27
            radiusX: 9
            radiusY: 9
            useLargeArc: true
            direction: PathArc.Counterclockwise
        }
        // ...and back along the shadow's edge.
        PathArc {
            x: 10.73
            y: 3.09
            radiusX: 7.2
            radiusY: 7.2
            direction: PathArc.Clockwise
        }
    }
}
