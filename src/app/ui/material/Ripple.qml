pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Brizolet

// The press ripple of a state layer: a radial gradient with a hard edge, filling the element's
// rounded outline, so it is clipped to that shape without a mask. Built on the element's first
// press and drawn only while it spreads.
Shape {
    id: root

    required property StateLayer owner
    property real size: 0
    readonly property real cornerRadius: Math.max(0, Math.min(root.owner.radius, width / 2, height / 2))

    objectName: "ripple"
    anchors.fill: parent
    visible: spread.running
    opacity: 0

    ShapePath {
        strokeColor: "transparent"
        strokeWidth: 0
        fillGradient: RadialGradient {
            centerX: root.owner.pressPoint.x
            centerY: root.owner.pressPoint.y
            centerRadius: Math.max(root.size / 2, 0.01)
            focalX: root.owner.pressPoint.x
            focalY: root.owner.pressPoint.y
            GradientStop { position: 0; color: root.owner.tint }
            GradientStop { position: 0.98; color: root.owner.tint }
            GradientStop { position: 1; color: "transparent" }
        }
        PathSvg {
            readonly property real w: root.width
            readonly property real h: root.height
            readonly property real r: root.cornerRadius
            path: `M ${r} 0 H ${w - r} A ${r} ${r} 0 0 1 ${w} ${r} V ${h - r} `
                  + `A ${r} ${r} 0 0 1 ${w - r} ${h} H ${r} A ${r} ${r} 0 0 1 0 ${h - r} `
                  + `V ${r} A ${r} ${r} 0 0 1 ${r} 0 Z`
        }
    }
    ParallelAnimation {
        id: spread
        NumberAnimation {
            target: root
            property: "size"
            from: 0
            to: Math.hypot(root.width, root.height) * 2
            duration: 450
            easing.type: Easing.OutCubic
        }
        SequentialAnimation {
            NumberAnimation { target: root; property: "opacity"; to: 0.12; duration: 60 }
            PauseAnimation { duration: 160 }
            NumberAnimation { target: root; property: "opacity"; to: 0; duration: 280 }
        }
    }

    Component.onCompleted: spread.restart()
    Connections {
        target: root.owner
        function onPressedChanged() {
            if (root.owner.pressed)
                spread.restart();
        }
    }
}
