pragma Singleton
pragma ComponentBehavior: Bound
import QtQml

// Shows one snack bar at a time; a new one first hides the current one. `action` is an optional
// {label, run} pair, labelled "Αναίρεση" for undo.
QtObject {
    signal requested(string text, var action)
    signal dismissRequested

    function show(text: string, action: var) {
        requested(text, action === undefined ? null : action);
    }
    function hide() {
        dismissRequested();
    }
}
