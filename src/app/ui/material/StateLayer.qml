pragma ComponentBehavior: Bound
import QtQuick
import Qt5Compat.GraphicalEffects
import Brizolet

// The hover / press / focus overlay of an interactive element, in its content colour, with a
// ripple that spreads from the press point. Fill the parent and clip it to the parent's shape.
Item {
    id: root

    property color tint: Theme.scheme.onSurface
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property real radius: 0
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

    Item {
        id: rippleArea
        anchors.fill: parent
        clip: true
        // Clipped to the element's rounded shape only while a ripple runs.
        layer.enabled: rippleAnimation.running && root.radius > 0
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: rippleArea.width
                height: rippleArea.height
                radius: root.radius
            }
        }
        Rectangle {
            id: ripple
            property real size: 0
            x: root.pressPoint.x - size / 2
            y: root.pressPoint.y - size / 2
            width: size
            height: size
            radius: size / 2
            color: root.tint
            opacity: 0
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
    }

    onPressedChanged: if (pressed) rippleAnimation.restart()
}
