pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// Icons that every playback control derives from the player controller.
QtObject {
    // The speaker icon for the present level.
    function volumeIcon(controller: var): string {
        if (controller.muted)
            return "volume_off";
        if (controller.volume === 0)
            return "volume_mute";
        return controller.volume >= 0.5 ? "volume_up" : "volume_down";
    }
}
