pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Mute toggle with the volume popup; only while something plays or connects.
VolumePopup {
    id: root

    property real size: 24

    visible: PlayerController.supportsMute && PlayerController.active

    IconButton {
        scheme: root.scheme
        iconSize: root.size
        selected: PlayerController.muted
        iconName: Playback.volumeIcon(PlayerController)
        selectedIcon: "volume_off"
        selectedIconColor: root.scheme.error
        toolTip: PlayerController.muted ? "Επαναφορά ήχου (Ctrl+M)" : "Σίγαση (Ctrl+M)"
        toolTipLift: root.coverHeight
        onClicked: PlayerController.toggleMute()
    }
}
