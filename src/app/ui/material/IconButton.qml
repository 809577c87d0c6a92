pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Material 3 icon button. `variant`: "standard", "filled" or "tonal". `selected` gives the
// toggle look; `selectedIcon` and `selectedIconColor` replace the icon in that state.
T.AbstractButton {
    id: root

    property colorScheme scheme: Theme.scheme
    property string iconName
    property string selectedIcon
    property real iconSize: 24
    property string variant: "standard"
    property bool selected: false
    property color iconColor: {
        if (variant === "filled")
            return scheme.onPrimary;
        if (variant === "tonal")
            return scheme.onSecondaryContainer;
        return selected ? scheme.primary : scheme.onSurfaceVariant;
    }
    property color selectedIconColor: iconColor
    property color containerColor: variant === "filled" ? scheme.primary
                                 : variant === "tonal" ? scheme.secondaryContainer : "transparent"
    property string toolTip
    // The key that does the same, shown after the tooltip (the accessible name stays the tip).
    property string shortcutHint
    // How far above its usual place the tooltip sits: a volume panel open over the button
    // lifts it above the panel.
    property real toolTipLift: 0
    // A press hides the tooltip until the pointer leaves: a sheet that the press opens does not
    // tell the button that the pointer went elsewhere, and the tip would stay after it closes.
    property bool _tipDismissed: false
    onPressedChanged: if (pressed) _tipDismissed = true
    // Scales the new icon in when it changes, as a play/stop switch does.
    property bool animateIconChange: false

    // The pop-in of a new icon, for callers that know better than a name change when one is due.
    function popIcon() {
        popIn.restart();
    }

    readonly property real _box: Math.max(40, iconSize + 16)
    readonly property color _content: !enabled ? Theme.alpha(scheme.onSurface, 0.38)
                                               : selected ? selectedIconColor : iconColor

    implicitWidth: _box
    implicitHeight: _box
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    hoverEnabled: true
    Accessible.name: toolTip
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: width / 2
        color: !root.enabled && root.variant !== "standard" ? Theme.alpha(root.scheme.onSurface, 0.12)
                                                           : root.containerColor

        StateLayer {
            ringColor: root.scheme.secondary
            radius: width / 2
            tint: root._content
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        Icon {
            id: glyph
            anchors.centerIn: parent
            name: root.selected && root.selectedIcon ? root.selectedIcon : root.iconName
            size: root.iconSize
            color: root._content
            // Only where it can be seen: a hidden button (a player not yet shown) would keep the
            // window redrawing for nothing.
            onNameChanged: if (root.animateIconChange && root.visible) popIn.restart()
            NumberAnimation on scale {
                id: popIn
                running: false
                from: 0.4
                to: 1
                duration: 200
                easing.type: Easing.OutBack
            }
        }
    }

    // The tooltip is built on the first hover (IconButtonTip.qml): most buttons are never pointed
    // at, and every row of a list has one.
    Loader {
        id: tip
        anchors.fill: parent
    }
    onHoveredChanged: {
        if (!hovered)
            _tipDismissed = false;
        else if (toolTip.length > 0 && tip.status === Loader.Null)
            tip.setSource(Qt.resolvedUrl("IconButtonTip.qml"), { button: root });
    }
}
