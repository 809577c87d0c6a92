import QtQuick
import Brizolet

// The keyboard focus mark: a 3-px outline in the secondary colour, 2 px outside the shape it
// surrounds (the parent, with corner radius `shapeRadius`); rows that fill a menu or a sheet edge
// to edge draw it just inside instead. Controls show it for keyboard focus only, so a click never
// draws it.
Rectangle {
    property real shapeRadius: 0
    property color ringColor: Theme.scheme.secondary
    property bool inside: false
    readonly property real _outset: inside ? -2 : 5

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -_outset
    radius: shapeRadius > 0 ? Math.max(0, shapeRadius + _outset) : 0
    color: "transparent"
    border.width: 3
    border.color: ringColor
}
