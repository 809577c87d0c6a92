pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Material 3 common button: `variant` "filled", "tonal", "outlined" or "text"; optional leading icon.
T.AbstractButton {
    id: root

    property colorScheme scheme: Theme.scheme
    property string variant: "filled"
    property string iconName
    property bool busy: false

    // The label and icon colour; a button on an inverse surface (the snack bar) sets its own.
    property color contentColor: {
        if (!enabled)
            return Theme.alpha(scheme.onSurface, 0.38);
        if (variant === "filled")
            return scheme.onPrimary;
        if (variant === "tonal")
            return scheme.onSecondaryContainer;
        return scheme.primary;
    }
    readonly property color _content: contentColor
    readonly property color _container: {
        if (variant === "text" || variant === "outlined")
            return "transparent";
        if (!enabled)
            return Theme.alpha(scheme.onSurface, 0.12);
        return variant === "filled" ? scheme.primary : scheme.secondaryContainer;
    }

    implicitHeight: 40
    implicitWidth: Math.max(64, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: variant === "text" ? 12 : (iconName || busy ? 16 : 24)
    rightPadding: variant === "text" ? (iconName ? 16 : 12) : 24
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    hoverEnabled: true
    Accessible.name: text
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: height / 2
        color: root._container
        border.width: root.variant === "outlined" ? 1 : 0
        border.color: root.enabled ? root.scheme.outline : Theme.alpha(root.scheme.onSurface, 0.12)
        StateLayer {
            ringColor: root.scheme.secondary
            radius: height / 2
            tint: root._content
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            Item {
                visible: root.busy || root.iconName.length > 0
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                Icon {
                    visible: !root.busy
                    name: root.iconName
                    size: 18
                    color: root._content
                }
                ProgressRing {
                    visible: root.busy
                    anchors.fill: parent
                    strokeWidth: 2
                    color: root._content
                }
            }
            AppText {
                role: "labelLarge"
                text: root.text
                color: root._content
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
