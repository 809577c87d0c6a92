pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Brizolet

// Indeterminate circular progress: an arc that grows, shrinks and turns.
Item {
    id: root

    property color color: Theme.scheme.primary
    property real strokeWidth: 4
    property bool roundCap: false
    property bool running: visible

    implicitWidth: 36
    implicitHeight: 36

    Shape {
        id: shape
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        property real sweep

        ShapePath {
            strokeColor: root.color
            strokeWidth: root.strokeWidth
            fillColor: "transparent"
            capStyle: root.roundCap ? ShapePath.RoundCap : ShapePath.FlatCap
            PathAngleArc {
                centerX: shape.width / 2
                centerY: shape.height / 2
                radiusX: (shape.width - root.strokeWidth) / 2
                radiusY: (shape.height - root.strokeWidth) / 2
                startAngle: -90
                sweepAngle: shape.sweep
            }
        }

        RotationAnimator on rotation {
            running: root.running
            from: 0
            to: 360
            duration: 1400
            loops: Animation.Infinite
        }
        SequentialAnimation on sweep {
            running: root.running
            loops: Animation.Infinite
            NumberAnimation { from: 20; to: 270; duration: 700; easing.type: Easing.InOutCubic }
            NumberAnimation { from: 270; to: 20; duration: 700; easing.type: Easing.InOutCubic }
        }
    }
}
