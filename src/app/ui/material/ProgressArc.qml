pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Brizolet

// The turning arc of a progress ring, built when the ring first shows.
Shape {
    id: shape

    required property ProgressRing ring
    property real sweep

    anchors.fill: parent
    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeColor: shape.ring.color
        strokeWidth: shape.ring.strokeWidth
        fillColor: "transparent"
        capStyle: shape.ring.roundCap ? ShapePath.RoundCap : ShapePath.FlatCap
        PathAngleArc {
            centerX: shape.width / 2
            centerY: shape.height / 2
            radiusX: (shape.width - shape.ring.strokeWidth) / 2
            radiusY: (shape.height - shape.ring.strokeWidth) / 2
            startAngle: -90
            sweepAngle: shape.sweep
        }
    }

    RotationAnimator on rotation {
        running: shape.ring.running
        from: 0
        to: 360
        duration: 1400
        loops: Animation.Infinite
    }
    SequentialAnimation on sweep {
        running: shape.ring.running
        loops: Animation.Infinite
        NumberAnimation { from: 20; to: 270; duration: 700; easing.type: Easing.InOutCubic }
        NumberAnimation { from: 270; to: 20; duration: 700; easing.type: Easing.InOutCubic }
    }
}
