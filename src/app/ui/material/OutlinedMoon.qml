import QtQuick
import QtQuick.Shapes
import Brizolet

// An outlined crescent moon on the 24-unit icon grid, drawn as a stroke: the icon font carries
// only filled moons.
Shape {
    id: root

    property real size: 24
    property color color: Theme.scheme.onSurfaceVariant

    width: size
    height: size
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
