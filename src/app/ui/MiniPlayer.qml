pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The bar at the bottom of the home screen: the current station, its status and the controls.
Item {
    id: root

    readonly property bool _hasStation: PlayerController.hasCurrent
    property colorScheme scheme: Theme.scheme

    implicitHeight: _hasStation ? card.height + 12 : 0
    height: implicitHeight
    clip: true

    Rectangle {
        id: card
        x: 12
        width: parent.width - 24
        height: 72
        y: root._hasStation ? 0 : height + 12
        radius: 20
        color: root.scheme.secondaryContainer
        Behavior on y { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 12
            Column {
                width: parent.width - mute.width - play.width - eq.width - 3 * parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                AppText {
                    width: parent.width
                    role: "titleMedium"
                    weight: Font.Bold
                    text: PlayerController.hasCurrent ? PlayerController.current.name : ""
                    color: root.scheme.onSecondaryContainer
                }
                AppText {
                    width: parent.width
                    role: "bodyMedium"
                    text: Playback.playerStatusLine(PlayerController)
                    color: PlayerController.status === "error" ? root.scheme.error
                                                               : Theme.alpha(root.scheme.onSecondaryContainer, 0.75)
                }
            }
            EqualizerIcon {
                id: eq
                visible: Playback.isActive(PlayerController)
                width: visible ? 18 : 0
                size: 18
                bars: 3
                animating: PlayerController.status === "playing"
                scheme: root.scheme
                anchors.verticalCenter: parent.verticalCenter
            }
            MuteButton {
                id: mute
                size: 24
                scheme: root.scheme
                width: visible ? implicitWidth : 0
                anchors.verticalCenter: parent.verticalCenter
            }
            PlayButton {
                id: play
                size: 46
                scheme: root.scheme
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
