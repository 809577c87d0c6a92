import QtQuick
import Brizolet

// An icon button's tooltip, built on the button's first hover.
AppToolTip {
    required property IconButton button

    objectName: "toolTip"
    scheme: button.scheme
    text: button.shortcutHint ? button.toolTip + " (" + button.shortcutHint + ")" : button.toolTip
    lift: button.toolTipLift
    visible: button.hovered && !button._tipDismissed && button.toolTip.length > 0
}
