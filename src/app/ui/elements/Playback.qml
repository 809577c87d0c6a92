pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// Texts and icons that every playback control derives from the player controller.
QtObject {
    // The one-line status under a station's name.
    function playerStatusLine(controller: var): string {
        if (controller.status === "error")
            return controller.error.length > 0 ? controller.error : "Σφάλμα αναπαραγωγής";
        if (controller.status === "connecting")
            return "Σύνδεση…";
        if (controller.muted && controller.status === "playing")
            return "Σε σίγαση";
        if (controller.song.length > 0)
            return controller.song;
        return controller.hasCurrent ? controller.current.subtitle : "";
    }

    // The speaker icon for the present level.
    function volumeIcon(controller: var): string {
        if (controller.muted)
            return "volume_off";
        if (controller.volume === 0)
            return "volume_mute";
        return controller.volume >= 0.5 ? "volume_up" : "volume_down";
    }

    function isActive(controller: var): bool {
        return controller.status === "playing" || controller.status === "connecting";
    }
}
