import QtQuick
import QtQuick.Templates as T
import Brizolet

// Keeps Tab and Shift+Tab through a list or grid view in the model's order, and scrolls the row
// that takes the focus into view. Tab follows the items' own order, which drifts from the model's
// as rows are moved, pooled and rebuilt, and content that the view holds after its rows (`tail`)
// may come first in it. Focus that Tab put in the wrong place is moved on to the right one. Place
// it anywhere in the view's window.
Item {
    id: root

    required property var view
    // Controls placed in the view's content after its last row, or null.
    property Item tail: null
    // How much of the view's lower edge something floats over (the mini player).
    property real bottomInset: 0

    visible: false
    property Item _previous: null
    property bool _redirecting: false

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            const control = item as T.Control;
            let target = null;
            if (!root._redirecting && control && root._previous
                    && (control.focusReason === Qt.TabFocusReason || control.focusReason === Qt.BacktabFocusReason))
                target = root._expected(root._previous, control.focusReason === Qt.TabFocusReason);
            root._previous = item;
            // Moved once the toolkit is done with this change: moving it from inside the change
            // is undone by it. Only where the focus stays is scrolled to.
            if (target && target !== item) {
                Qt.callLater(root._redirect, target, control.focusReason);
                return;
            }
            const row = item ? ViewKeys.delegateOf(root.view, item) : null;
            if (row && row.index !== undefined)
                root.view.positionViewAtIndex(row.index, ListView.Contain);
            if (row)
                root._reveal(item);
        }
    }
    // Scrolls `item` clear of the view's edges and of what floats over its lower edge.
    function _reveal(item: Item) {
        const top = item.mapToItem(view, 0, 0).y;
        const overBottom = top + item.height + 8 - (view.height - bottomInset);
        const shift = top < 0 ? top - 8 : Math.max(0, overBottom);
        if (shift === 0)
            return;
        const end = view.originY + view.contentHeight + view.bottomMargin - view.height;
        view.contentY = Math.max(view.originY - view.topMargin, Math.min(end, view.contentY + shift));
    }
    function _redirect(target: Item, reason: int) {
        _redirecting = true;
        target.forceActiveFocus(reason);
        _redirecting = false;
    }

    // The first control of the delegates from `index` on in the direction of `step` (their last
    // control going backwards), scrolled into view.
    function _row(index: int, forward: bool): Item {
        for (let i = index; i >= 0 && i < view.count; i += forward ? 1 : -1) {
            view.positionViewAtIndex(i, ListView.Contain);
            const delegate = view.itemAtIndex(i);
            const control = delegate ? (forward ? ViewKeys.firstControl(delegate) : ViewKeys.lastControl(delegate)) : null;
            if (control)
                return control;
        }
        return null;
    }
    // What Tab reaches after the view, or Shift+Tab before it.
    function _outside(forward: bool): Item {
        let next = view.nextItemInFocusChain(forward);
        for (let guard = 0; next && ViewKeys.isInside(next, view) && guard < 1000; ++guard)
            next = next.nextItemInFocusChain(forward);
        return next;
    }
    function _tailEdge(forward: bool): Item {
        return tail && tail.visible ? (forward ? ViewKeys.firstControl(tail) : ViewKeys.lastControl(tail)) : null;
    }

    // Where Tab (or Shift+Tab) from `from` should go, or null where the items' order is right.
    function _expected(from: Item, forward: bool): Item {
        const inView = ViewKeys.isInside(from, view);
        const inTail = tail !== null && ViewKeys.isInside(from, tail);
        const next = from.nextItemInFocusChain(forward);
        if (inTail) {
            if (next && ViewKeys.isInside(next, tail))
                return next;
            return forward ? _outside(true) : (_row(view.count - 1, false) ?? _outside(false));
        }
        if (inView) {
            const delegate = ViewKeys.delegateOf(view, from);
            if (!delegate || delegate.index === undefined)
                return null;
            if (next && ViewKeys.isInside(next, delegate))
                return next;
            const row = _row(delegate.index + (forward ? 1 : -1), forward);
            if (row)
                return row;
            return forward ? (_tailEdge(true) ?? _outside(true)) : _outside(false);
        }
        // Coming in from outside: the first row, or going backwards the tail or the last row.
        if (!next || !ViewKeys.isInside(next, view))
            return null;
        return forward ? (_row(0, true) ?? _tailEdge(true)) : (_tailEdge(false) ?? _row(view.count - 1, false));
    }
}
