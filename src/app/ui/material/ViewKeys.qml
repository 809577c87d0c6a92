pragma Singleton
import QtQuick

// Keyboard focus inside list and grid views, groups of buttons and popups. A delegate out of sight
// may not exist, so each move scrolls its target into view before focusing it. Focus moved by a
// key other than Tab is given as a shortcut's: it shows the focus ring as Tab's does, and Tab's
// own order is not applied to it.
QtObject {
    id: root
    // The open popup (a child of `overlay`) that holds `item`, or null.
    function _popupOf(item: Item, overlay: Item): Item {
        for (let inner = item; inner; inner = inner.parent) {
            if (inner.parent === overlay)
                return inner;
        }
        return null;
    }
    // No other popup than the one `item` is on (if any) holds the keyboard focus: a popup that
    // closes may give the focus back to `item`.
    function focusIsFree(item: Item, overlay: Item): bool {
        const focused = item.Window.activeFocusItem;
        const popup = focused ? _popupOf(focused, overlay) : null;
        return popup === null || popup === _popupOf(item, overlay);
    }

    // Gives the focus back to `item` after a popup under `overlay` closed, unless another popup
    // took it meanwhile; `ring` shows the focus ring. Done once the toolkit has placed the focus
    // itself, which would otherwise undo it.
    function giveBack(item: Item, ring: bool, overlay: Item) {
        _pending = { item: item, ring: ring, overlay: overlay };
        _giveBackTimer.restart();
    }
    property var _pending: null
    readonly property Timer _giveBackTimer: Timer {
        interval: 0
        onTriggered: {
            const pending = root._pending;
            root._pending = null;
            const item = pending ? pending.item : null;
            if (item && item.visible && item.enabled && root.focusIsFree(item, pending.overlay))
                item.forceActiveFocus(pending.ring ? Qt.ShortcutFocusReason : Qt.PopupFocusReason);
        }
    }

    // The view's delegate that holds `item`, or null.
    function delegateOf(view: var, item: Item): var {
        for (let inner = item; inner; inner = inner.parent) {
            if (inner.parent === view.contentItem)
                return inner;
        }
        return null;
    }
    // The view's delegate that holds the keyboard focus, or null.
    function focusedDelegate(view: var): var {
        return delegateOf(view, view.Window.activeFocusItem);
    }

    function isInside(item: Item, group: Item): bool {
        for (let inner = item; inner; inner = inner.parent) {
            if (inner === group)
                return true;
        }
        return false;
    }

    // The first control that Tab reaches in `item` (the item itself when Tab stops there), or
    // null.
    function firstControl(item: Item): Item {
        if (item.activeFocusOnTab && item.visible && item.enabled)
            return item;
        const next = item.nextItemInFocusChain(true);
        return next && isInside(next, item) ? next : null;
    }
    // The last control that Tab reaches in `item`, or null.
    function lastControl(item: Item): Item {
        let last = firstControl(item);
        for (let next = last ? last.nextItemInFocusChain(true) : null, guard = 0;
             next && next !== last && isInside(next, item) && guard < 1000;
             next = next.nextItemInFocusChain(true), ++guard)
            last = next;
        return last;
    }

    // Focuses the first control inside `item`; false when it has none that takes the focus.
    function focusInside(item: Item): bool {
        const control = firstControl(item);
        if (control)
            control.forceActiveFocus(Qt.ShortcutFocusReason);
        return control !== null;
    }

    // Focuses the delegate at `index`, or the first one past it in the direction of `step` that
    // has a control to focus.
    function focusFrom(view: var, index: int, step: int): bool {
        // Rows just moved or removed are placed at once, not at the next frame.
        view.forceLayout();
        for (let i = index; i >= 0 && i < view.count; i += step) {
            view.positionViewAtIndex(i, ListView.Contain);
            const item = view.itemAtIndex(i);
            if (item && focusInside(item))
                return true;
        }
        return false;
    }

    // Arrows, Home and End among the delegates of `view`, `columns` to a row (0 for a single
    // column, -1 for a single row). Returns whether the key moved the focus.
    function navigate(view: var, event: var, columns: int): bool {
        const delegate = focusedDelegate(view);
        if (!delegate || delegate.index === undefined || event.modifiers !== Qt.NoModifier)
            return false;
        const index = delegate.index;
        const across = columns === 0 ? 0 : 1;
        const down = columns === 0 ? 1 : Math.max(0, columns);
        switch (event.key) {
        case Qt.Key_Home:
            return focusFrom(view, 0, 1);
        case Qt.Key_End:
            return focusFrom(view, view.count - 1, -1);
        case Qt.Key_Up:
            return down > 0 && focusFrom(view, index - down, -1);
        case Qt.Key_Down:
            if (down === 0)
                return false;
            // From a row above the last, short one: its last item.
            if (index + down >= view.count && Math.floor(index / down) < Math.floor((view.count - 1) / down))
                return focusFrom(view, view.count - 1, -1);
            return focusFrom(view, index + down, 1);
        case Qt.Key_Left:
            return across > 0 && focusFrom(view, index - across, -1);
        case Qt.Key_Right:
            return across > 0 && focusFrom(view, index + across, 1);
        }
        return false;
    }

    // Arrows, Home and End among the controls of a row or column of buttons (segments, swatches,
    // tabs): the focus moves in the Tab order but stays inside `group`.
    function navigateGroup(group: Item, event: var): bool {
        const focused = group.Window.activeFocusItem;
        if (!focused || !isInside(focused, group) || event.modifiers !== Qt.NoModifier)
            return false;
        let target = null;
        switch (event.key) {
        case Qt.Key_Left:
        case Qt.Key_Up:
            target = focused.nextItemInFocusChain(false);
            break;
        case Qt.Key_Right:
        case Qt.Key_Down:
            target = focused.nextItemInFocusChain(true);
            break;
        case Qt.Key_Home:
            return focusInside(group);
        case Qt.Key_End:
            target = lastControl(group);
            break;
        }
        if (!target || !isInside(target, group))
            return false;
        target.forceActiveFocus(Qt.ShortcutFocusReason);
        return true;
    }
}
