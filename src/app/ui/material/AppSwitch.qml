pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Material 3 switch: 52 × 32 track, handle 16 off / 24 on / 28 pressed.
T.Switch {
    id: root

    property colorScheme scheme: Theme.scheme

    implicitWidth: 52
    implicitHeight: 32
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    indicator: Rectangle {
        width: 52
        height: 32
        radius: 16
        color: root.checked ? root.scheme.primary : root.scheme.surfaceContainerHighest
        border.width: root.checked ? 0 : 2
        border.color: root.scheme.outline
        opacity: root.enabled ? 1 : 0.38
        Behavior on color { enabled: !Theme.fading; ColorAnimation { duration: 150 } }

        FocusRing {
            visible: root.visualFocus
            shapeRadius: 16
            ringColor: root.scheme.secondary
        }

        Rectangle {
            id: handle
            property real size: root.pressed ? 28 : root.checked ? 24 : 16
            width: size
            height: size
            radius: size / 2
            x: (root.checked ? parent.width - 16 : 16) - size / 2
            y: (parent.height - size) / 2
            color: root.checked ? (root.hovered || root.pressed ? root.scheme.primaryContainer
                                                               : root.scheme.onPrimary)
                                : (root.hovered || root.pressed ? root.scheme.onSurfaceVariant
                                                                : root.scheme.outline)
            Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.OutBack; easing.overshoot: 0.8 } }
            Behavior on size { NumberAnimation { duration: 150 } }

            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: 20
                z: -1
                color: root.checked ? root.scheme.primary : root.scheme.onSurface
                opacity: root.pressed ? Theme.pressOpacity : root.hovered ? Theme.hoverOpacity
                                                                          : root.visualFocus ? Theme.focusOpacity : 0
            }
        }
    }
    contentItem: Item {}
}
