pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The volume panel: the level as a whole number above a vertical slider, minimum at the bottom.
Column {
    id: root

    property colorScheme scheme: Theme.scheme
    readonly property real value: PlayerController.muted ? 0 : PlayerController.volume
    signal dragStarted
    signal dragEnded

    padding: 8
    spacing: 4

    AppText {
        objectName: "volumeLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        role: "labelLarge"
        weight: Font.Bold
        // The level is never negative, so Math.round takes halves away from zero.
        text: Math.round(root.value * 100).toString()
        horizontalAlignment: Text.AlignHCenter
    }

    T.Slider {
        id: slider
        objectName: "volumeSlider"
        width: 40
        height: 140
        orientation: Qt.Vertical
        from: 0
        to: 1
        value: root.value
        live: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: "Ένταση"
        Accessible.role: Accessible.Slider
        onMoved: PlayerController.setVolume(value)
        onPressedChanged: pressed ? root.dragStarted() : root.dragEnded()

        background: Item {
            Rectangle {
                id: track
                anchors.horizontalCenter: parent.horizontalCenter
                width: 4
                height: parent.height - 20
                y: 10
                radius: 2
                color: root.scheme.surfaceContainerHighest
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    radius: 2
                    height: (1 - slider.visualPosition) * parent.height
                    color: root.scheme.primary
                }
            }
        }
        handle: Rectangle {
            x: (slider.width - width) / 2
            y: 10 + slider.visualPosition * (slider.height - 20) - height / 2
            width: 20
            height: 20
            radius: 10
            color: root.scheme.primary
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 40
                radius: 20
                z: -1
                color: root.scheme.primary
                opacity: slider.pressed ? Theme.pressOpacity : slider.hovered ? Theme.hoverOpacity
                                                                              : slider.visualFocus ? Theme.focusOpacity : 0
            }
            FocusRing {
                visible: slider.visualFocus
                shapeRadius: 10
                ringColor: root.scheme.secondary
            }
        }
    }
}
