pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Brizolet

// The hover / press / focus overlay of an interactive element, in its content colour, with a
// ripple that spreads from the press point, and the keyboard focus ring around it. Fill the
// parent and clip it to the parent's shape; `focused` is the control's visualFocus.
Item {
    id: root

    property color tint: Theme.scheme.onSurface
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property real radius: 0
    property color ringColor: Theme.scheme.secondary
    property bool ringInside: false
    property point pressPoint: Qt.point(width / 2, height / 2)

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.tint
        opacity: root.pressed ? Theme.pressOpacity
                              : root.hovered ? Theme.hoverOpacity
                                             : root.focused ? Theme.focusOpacity : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // The ripple is a radial gradient with a hard edge, filling the element's rounded outline, so
    // it is clipped to that shape without a mask. It is drawn only while it spreads.
    QtObject {
        id: ripple
        property real size: 0
        property real opacity: 0
    }
    Shape {
        id: rippleShape
        readonly property real cornerRadius: Math.max(0, Math.min(root.radius, width / 2, height / 2))
        anchors.fill: parent
        visible: rippleAnimation.running
        opacity: ripple.opacity
        ShapePath {
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: RadialGradient {
                centerX: root.pressPoint.x
                centerY: root.pressPoint.y
                centerRadius: Math.max(ripple.size / 2, 0.01)
                focalX: root.pressPoint.x
                focalY: root.pressPoint.y
                GradientStop { position: 0; color: root.tint }
                GradientStop { position: 0.98; color: root.tint }
                GradientStop { position: 1; color: "transparent" }
            }
            PathSvg {
                readonly property real w: rippleShape.width
                readonly property real h: rippleShape.height
                readonly property real r: rippleShape.cornerRadius
                path: `M ${r} 0 H ${w - r} A ${r} ${r} 0 0 1 ${w} ${r} V ${h - r} `
                      + `A ${r} ${r} 0 0 1 ${w - r} ${h} H ${r} A ${r} ${r} 0 0 1 0 ${h - r} `
                      + `V ${r} A ${r} ${r} 0 0 1 ${r} 0 Z`
            }
        }
    }
    ParallelAnimation {
        id: rippleAnimation
        NumberAnimation {
            target: ripple
            property: "size"
            from: 0
            to: Math.hypot(root.width, root.height) * 2
            duration: 450
            easing.type: Easing.OutCubic
        }
        SequentialAnimation {
            NumberAnimation { target: ripple; property: "opacity"; to: 0.12; duration: 60 }
            PauseAnimation { duration: 160 }
            NumberAnimation { target: ripple; property: "opacity"; to: 0; duration: 280 }
        }
    }

    FocusRing {
        visible: root.focused
        shapeRadius: root.radius
        ringColor: root.ringColor
        inside: root.ringInside
    }

    onPressedChanged: if (pressed) rippleAnimation.restart()
}
