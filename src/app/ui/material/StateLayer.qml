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

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.tint
        opacity: root.pressed ? Theme.pressOpacity
                              : root.hovered ? Theme.hoverOpacity
                                             : root.focused ? Theme.focusOpacity : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    // The ripple and the focus ring are built when first needed: most elements are never
    // pressed, and a list builds its rows by the dozen.
    Loader {
        id: ripple
        anchors.fill: parent
    }

    // Not a bound component (this file is unbound for it): a loader cannot create those.
    Loader {
        anchors.fill: parent
        active: root.focused
        // qmllint disable unqualified
        sourceComponent: FocusRing {
            shapeRadius: root.radius
            ringColor: root.ringColor
            inside: root.ringInside
        }
        // qmllint enable unqualified
    }

    onPressedChanged: {
        if (pressed && ripple.status === Loader.Null)
            ripple.setSource(Qt.resolvedUrl("Ripple.qml"), { layer: root });
    }
}
