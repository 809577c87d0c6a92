pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// One favorite in the grid: logo, name and (for large cards) a second line; highlighted when it
// is the player's station, bordered with an equalizer badge while it plays or connects. In edit
// mode it is dragged directly, shows a remove button and, for a custom station, a pencil badge.
T.AbstractButton {
    id: root

    required property var station
    property bool editing: false
    property bool compact: false
    property colorScheme scheme: Theme.scheme

    signal removeRequested
    signal editRequested
    signal actionsRequested
    // Edit-mode dragging, with the pointer in the coordinates of `dragSpace`.
    property Item dragSpace: null
    signal dragStarted(point at)
    signal dragMoved(point at)
    signal dragEnded

    // The player's isCurrent: the same id.
    readonly property bool current: PlayerController.hasCurrent && PlayerController.current.id === station.id
    readonly property bool active: current && PlayerController.active
    readonly property bool playing: current && PlayerController.status === PlayerController.Playing

    readonly property real radius: compact ? 18 : 24
    readonly property real margin: compact ? 6 : 10
    readonly property real gap: compact ? 4 : 8
    readonly property real logoRadius: compact ? 12 : 18
    readonly property string secondLine: station.isCustom ? "Δικός σου σταθμός"
                                       : station.frequency.length > 0 ? station.frequency
                                       : station.city.length > 0 ? station.city : "Web"

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: station.name
    Accessible.role: Accessible.Button
    Accessible.description: active ? "Παίζει τώρα" : ""

    onClicked: {
        if (root.editing)
            return;
        if (root.current)
            PlayerController.toggle();
        else
            PlayerController.play(root.station);
    }
    onPressAndHold: if (!root.editing) root.actionsRequested()
    // Enter and Return press a focused card, as Space does.
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    // The menu key and Shift+F10 open the card's actions, as a right click does.
    Keys.onPressed: event => {
        const menuKey = event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier);
        if (menuKey && !root.editing) {
            root.actionsRequested();
            event.accepted = true;
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        enabled: !root.editing
        onTapped: root.actionsRequested()
    }

    background: Rectangle {
        objectName: "cardSurface"
        radius: root.radius
        color: root.current ? root.scheme.primaryContainer : root.scheme.surfaceContainerLow
        border.width: 2
        border.color: root.active ? root.scheme.primary : "transparent"
        Behavior on color { enabled: !Theme.fading; ColorAnimation { duration: 250 } }
        Behavior on border.color { enabled: !Theme.fading; ColorAnimation { duration: 250 } }

        StateLayer {
            ringColor: root.scheme.secondary
            anchors.margins: 2
            radius: root.radius - 2
            tint: root.current ? root.scheme.onPrimaryContainer : root.scheme.onSurface
            hovered: root.hovered && !root.editing
            pressed: root.pressed && !root.editing
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX - 2, root.pressY - 2)
        }
    }

    contentItem: Item {
        Item {
            id: logoArea
            x: root.margin
            y: root.margin
            width: parent.width - 2 * root.margin
            height: parent.height - 2 * root.margin - root.gap - name.height - (line.visible ? line.height : 0)
            readonly property real side: Math.max(0, Math.min(width, height))

            StationLogo {
                id: logo
                anchors.centerIn: parent
                station: root.station
                size: logoArea.side
                cornerRadius: root.logoRadius
                scheme: root.scheme
            }

            Rectangle {
                objectName: "equalizerBadge"
                visible: root.active
                readonly property real iconSize: root.compact ? 12 : 14
                readonly property real inset: root.compact ? 4 : 6
                readonly property real edge: root.compact ? 2 : 6
                width: iconSize + 2 * inset
                height: width
                radius: width / 2
                x: logoArea.width - width - edge
                y: logoArea.height - height - edge
                color: root.scheme.surface
                EqualizerIcon {
                    anchors.centerIn: parent
                    size: parent.iconSize
                    bars: 3
                    animating: root.playing
                    scheme: root.scheme
                }
            }
        }
        AppText {
            id: name
            objectName: "cardName"
            anchors.top: logoArea.bottom
            anchors.topMargin: root.gap
            x: root.margin
            width: parent.width - 2 * root.margin
            role: root.compact ? "labelMedium" : "titleSmall"
            weight: 700
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            text: root.station.name
            mayElide: true
            color: root.current ? root.scheme.onPrimaryContainer : root.scheme.onSurface
        }
        AppText {
            id: line
            objectName: "cardSecondLine"
            visible: !root.compact
            anchors.top: name.bottom
            x: root.margin
            width: parent.width - 2 * root.margin
            role: "bodySmall"
            horizontalAlignment: Text.AlignHCenter
            // "Δικός σου σταθμός" is read whole: in a narrow cell it takes a second line and
            // the logo gives way; a frequency or city is the station's own text.
            wrapMode: root.station.isCustom ? Text.Wrap : Text.NoWrap
            maximumLineCount: root.station.isCustom ? 2 : 1
            mayElide: !root.station.isCustom
            text: root.secondLine
            color: root.current ? Theme.alpha(root.scheme.onPrimaryContainer, 0.8) : root.scheme.onSurfaceVariant
        }
    }

    // Edit mode: the card moves as soon as the pointer moves while pressed; a plain click on a
    // custom station edits it.
    MouseArea {
        id: dragArea
        anchors.fill: parent
        enabled: root.editing
        preventStealing: true
        property point pressedAt
        property bool dragging: false

        function at(mouse) {
            return root.dragSpace ? mapToItem(root.dragSpace, mouse.x, mouse.y) : Qt.point(mouse.x, mouse.y);
        }
        onPressed: mouse => {
            pressedAt = at(mouse);
            dragging = false;
        }
        onPositionChanged: mouse => {
            const p = at(mouse);
            if (!dragging) {
                if (Math.hypot(p.x - pressedAt.x, p.y - pressedAt.y) < 2)
                    return;
                dragging = true;
                root.dragStarted(pressedAt);
            }
            root.dragMoved(p);
        }
        onReleased: {
            if (dragging) {
                dragging = false;
                root.dragEnded();
            } else if (root.station.isCustom) {
                root.editRequested();
            }
        }
        onCanceled: {
            if (dragging) {
                dragging = false;
                root.dragEnded();
            }
        }
    }

    Rectangle {
        objectName: "pencilBadge"
        visible: root.editing && root.station.isCustom
        x: 4
        y: 4
        width: 16 + 12
        height: width
        radius: width / 2
        color: root.scheme.primaryContainer
        Icon {
            anchors.centerIn: parent
            name: "edit"
            size: 16
            color: root.scheme.onPrimaryContainer
        }
    }

    // The remove button is built when the card first enters edit mode (CardRemoveButton.qml):
    // most cards never do, and the grid builds them all at start.
    Loader {
        id: removeLoader
    }
    onEditingChanged: _buildRemoveButton()
    Component.onCompleted: _buildRemoveButton()
    function _buildRemoveButton() {
        if (editing && removeLoader.status === Loader.Null)
            removeLoader.setSource(Qt.resolvedUrl("CardRemoveButton.qml"), { card: root });
    }
}
