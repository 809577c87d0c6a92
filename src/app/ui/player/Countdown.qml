pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// The sleep timer's countdown text.
QtObject {
    function _two(n: int): string {
        return n < 10 ? "0" + n : "" + n;
    }

    // Whole seconds only: parts of a second are cut, not rounded.
    function format(ms: real): string {
        const total = Math.floor(Math.max(0, ms) / 1000);
        const s = total % 60;
        const m = Math.floor(total / 60);
        const h = Math.floor(m / 60);
        if (h < 1)
            return m + ":" + _two(s);
        return h + ":" + _two(m % 60) + ":" + _two(s);
    }

    // Milliseconds left on the controller's sleep timer, -1 without one.
    function remainingMs(controller: var): real {
        return controller.sleepRemaining;
    }

    // 62 % of the window's width, kept between 160 and 300.
    function logoSize(windowWidth: real): real {
        return Math.max(160, Math.min(300, 0.62 * windowWidth));
    }
}
