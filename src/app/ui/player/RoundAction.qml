pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// A tonal round icon button of the player's control row.
IconButton {
    id: root

    property color tint: "transparent"

    variant: "tonal"
    iconSize: 28
    iconColor: tint.a > 0 ? tint : scheme.onSecondaryContainer
}
