pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Wraps a control: while the pointer is over the control or the panel, a vertical volume slider
// floats above it; the mouse wheel over either changes the volume in steps of 5 %.
Item {
    id: root

    default property alias control: holder.data
    property colorScheme scheme: Theme.scheme
    property int _hoverCount: 0
    property bool _dragging: false
    readonly property alias panelOpen: panel.visible
    // What the open panel covers above the control, for the control's tooltip to clear.
    readonly property real coverHeight: panel.visible ? panel.height + 4 : 0

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function _enter() {
        _hoverCount += 1;
        hideTimer.stop();
        panel.open();
    }
    function _exit() {
        _hoverCount -= 1;
        _scheduleHide();
    }
    function _scheduleHide() {
        hideTimer.restart();
    }
    function _wheel(event) {
        const dy = event.angleDelta.y !== 0 ? -event.angleDelta.y : -event.pixelDelta.y;
        event.accepted = true;
        if (dy !== 0)
            _step(dy < 0);
    }
    function _step(up: bool) {
        const base = PlayerController.muted ? 0 : PlayerController.volume;
        PlayerController.setVolume(Math.max(0, Math.min(1, up ? base + 0.05 : base - 0.05)));
    }
    // Up and Down on the focused control step the volume as the wheel does, the panel showing.
    Keys.onPressed: event => {
        if ((event.key !== Qt.Key_Up && event.key !== Qt.Key_Down) || event.modifiers !== Qt.NoModifier)
            return;
        event.accepted = true;
        _step(event.key === Qt.Key_Up);
        panel.open();
        _scheduleHide();
    }

    Timer {
        id: hideTimer
        interval: 300
        onTriggered: if (root._hoverCount < 1 && !root._dragging) panel.close()
    }

    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        onHoveredChanged: hovered ? root._enter() : root._exit()
    }
    WheelHandler {
        target: null
        onWheel: event => root._wheel(event)
    }

    T.Popup {
        id: panel
        objectName: "volumePanel"
        parent: root
        x: (root.width - width) / 2
        y: -height - 4
        padding: 0
        implicitWidth: contentWidth
        implicitHeight: contentHeight
        closePolicy: T.Popup.NoAutoClose
        focus: false
        modal: false

        background: Rectangle {
            radius: 12
            color: root.scheme.surfaceContainerHigh
            border.width: 1
            border.color: Theme.alpha(root.scheme.outlineVariant, 0.6)
        }
        contentItem: VolumeSlider {
            scheme: root.scheme
            onDragStarted: root._dragging = true
            onDragEnded: {
                root._dragging = false;
                root._scheduleHide();
            }
            HoverHandler {
                onHoveredChanged: hovered ? root._enter() : root._exit()
            }
            WheelHandler {
                target: null
                onWheel: event => root._wheel(event)
            }
        }
    }
}
