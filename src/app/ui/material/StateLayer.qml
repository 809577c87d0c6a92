import QtQuick
import Brizolet

// The hover / press / focus overlay of an interactive element, in its content colour, with a
// ripple that spreads from the press point, and the keyboard focus ring around it. Fill the
// parent and clip it to the parent's shape; `focused` is the control's visualFocus.
Item {
    id: root

    property color tint: Theme.scheme.onSurface
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property real radius: 0
    property color ringColor: Theme.scheme.secondary
    property bool ringInside: false
    property point pressPoint: Qt.point(width / 2, height / 2)

    anchors.fill: parent

    // The tint and the focus ring, and the ripple, are built when first needed (StateTint.qml,
    // Ripple.qml): most elements are never pointed at, and a list builds its rows by the dozen.
    // Loaded by name, not as bound components, which a loader cannot create in this file.
    Loader {
        id: overlay
        anchors.fill: parent
    }
    Loader {
        id: ripple
        anchors.fill: parent
    }

    onHoveredChanged: if (hovered) _buildTint()
    onFocusedChanged: if (focused) _buildTint()
    Component.onCompleted: if (hovered || pressed || focused) _buildTint()
    function _buildTint() {
        if (overlay.status === Loader.Null)
            overlay.setSource(Qt.resolvedUrl("StateTint.qml"), { owner: root });
    }

    onPressedChanged: {
        if (pressed)
            _buildTint();
        if (pressed && ripple.status === Loader.Null)
            ripple.setSource(Qt.resolvedUrl("Ripple.qml"), { owner: root });
    }
}
