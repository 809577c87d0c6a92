import QtQuick
import Brizolet

// Ctrl+M toggles mute. The exact modifier set keeps Ctrl+Shift+M and Ctrl+Alt+M free; key repeats
// fire again. A modal popup blocks the window's shortcuts outside it, so the root and every sheet
// each carry one (only the one not blocked matches).
Shortcut {
    sequences: ["Ctrl+M"]
    context: Qt.WindowShortcut
    autoRepeat: true
    enabled: PlayerController.supportsMute
    onActivated: PlayerController.toggleMute()
}
