pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The round play/stop button. Large buttons (72 and up) glow in the primary colour.
Item {
    id: root

    property real size: 46
    property colorScheme scheme: Theme.scheme
    property alias shortcutHint: button.shortcutHint
    readonly property bool active: PlayerController.active
    readonly property bool connecting: PlayerController.status === PlayerController.Connecting

    implicitWidth: size
    implicitHeight: size

    // Built by name, only for a large button: the mini player's never glows.
    Loader {
        id: glow
        anchors.fill: parent
        active: root.size >= 72
        visible: button.enabled
        Component.onCompleted: setSource(Qt.resolvedUrl("CircleGlow.qml"), { deviation: 7.5, offsetY: 8 })
    }
    Binding {
        target: glow.item
        when: glow.item !== null
        property: "color"
        value: Theme.alpha(root.scheme.primary, 0.4)
    }

    IconButton {
        id: button
        objectName: "playButton"
        anchors.fill: parent
        scheme: root.scheme
        variant: "filled"
        iconName: root.active ? "stop" : "play_arrow"
        iconSize: root.size / 2
        animateIconChange: true
        enabled: PlayerController.hasCurrent
        toolTip: root.active ? "Διακοπή" : "Αναπαραγωγή"
        onClicked: PlayerController.toggle()
    }

    ProgressRing {
        objectName: "connectingRing"
        visible: root.connecting
        anchors.fill: parent
        anchors.margins: root.size * 0.08
        strokeWidth: root.size / 20
        roundCap: true
        color: root.scheme.onPrimary
    }
}
