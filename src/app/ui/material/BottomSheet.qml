pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Modal Material 3 bottom sheet: top corners 28, drag handle, at most 640 wide and centred. Its
// content scrolls when taller than the sheet may grow (9/16 of the window, or all of it with
// `fullHeight`). Dragging the handle down or pressing Escape closes it.
T.Popup {
    id: root

    property colorScheme scheme: Theme.scheme
    property bool fullHeight: false
    property bool showHandle: true
    default property alias content: column.data
    property alias contentColumn: column
    readonly property real _maxHeight: parent ? (fullHeight ? parent.height - 24 : parent.height * 9 / 16) : 400
    property real _dragOffset: 0

    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: true
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? Math.min(640, parent.width) : 360
    x: parent ? (parent.width - width) / 2 : 0
    y: (parent ? parent.height - height : 0) + _dragOffset
    height: Math.min(_maxHeight, handleStrip.height + column.implicitHeight)

    T.Overlay.modal: Rectangle { color: Theme.alpha(root.scheme.scrim, 0.32) }

    enter: Transition {
        NumberAnimation { property: "_dragOffset"; from: root.height; to: 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "_dragOffset"; to: root.height; duration: 200; easing.type: Easing.InCubic }
    }
    onOpened: _dragOffset = 0
    // The popup shows its item before it places it, and a mouse area under the pointer at that
    // first place stays hovered after the sheet has moved on (the row of a list sheet looked
    // chosen). The content waits below the window, hidden, until the sheet is placed there.
    onVisibleChanged: {
        if (visible)
            contentItem.visible = true;
    }

    // Tab stays inside the open sheet (a popup is a Tab fence); when it closes, the control that
    // had the keyboard focus gets it back, with its focus ring if it showed one, unless what the
    // sheet chose took the focus elsewhere (another sheet).
    property Item _focusBefore: null
    property bool _ringBefore: false
    onAboutToShow: {
        _dragOffset = height;
        contentItem.visible = false;
        _focusBefore = parent ? parent.Window.activeFocusItem : null;
        const control = _focusBefore as T.Control;
        _ringBefore = control !== null && control.visualFocus;
    }
    onClosed: {
        if (_focusBefore)
            ViewKeys.giveBack(_focusBefore, _ringBefore, root.parent);
        _focusBefore = null;
    }

    // The root's Ctrl+M is blocked while this modal sheet is open.
    MuteShortcut {
        enabled: root.visible && PlayerController.supportsMute
    }

    background: Item {
        clip: true
        Rectangle {
            width: parent.width
            height: parent.height + 28
            radius: 28
            color: root.scheme.surfaceContainerLow
        }
    }

    contentItem: Item {
        Item {
            id: handleStrip
            width: parent.width
            height: root.showHandle ? 48 : 16
            Rectangle {
                visible: root.showHandle
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: Theme.alpha(root.scheme.onSurfaceVariant, 0.4)
            }
            DragHandler {
                target: null
                xAxis.enabled: false
                onTranslationChanged: root._dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active)
                        return;
                    if (root._dragOffset > root.height / 4)
                        root.close();
                    else
                        settle.restart();
                }
            }
            NumberAnimation {
                id: settle
                target: root
                property: "_dragOffset"
                to: 0
                duration: 150
            }
        }
        Flickable {
            id: flick
            anchors.top: handleStrip.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            Column {
                id: column
                width: flick.width
            }
            SmoothScrollController { flickable: flick }
        }
    }
}
