pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Text in one role of the type scale, in the app's font. `weight` overrides the role's weight.
Text {
    id: root

    property string role: "bodyMedium"
    property int weight: -1
    property real lineHeightFactor: 0
    // Only station names, song lines and the texts the design cuts on purpose may end in an
    // ellipsis; every other text is laid out whole (the layout checks hold them to it).
    property bool mayElide: false
    readonly property var _style: Theme.type[role]

    color: Theme.scheme.onSurface
    font.family: Theme.fontFamily
    font.pixelSize: _style[0]
    font.weight: weight >= 0 ? weight : _style[2]
    font.letterSpacing: _style[3]
    lineHeightMode: lineHeightFactor > 0 ? Text.ProportionalHeight : Text.FixedHeight
    lineHeight: lineHeightFactor > 0 ? lineHeightFactor : _style[1]
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    elide: Text.ElideRight
}
