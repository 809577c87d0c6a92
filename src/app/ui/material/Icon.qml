pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// A Material icon by name, drawn from the bundled icon font (its ligatures map names to glyphs).
Text {
    property string name
    property real size: 24

    text: name
    color: Theme.scheme.onSurfaceVariant
    font.family: Theme.iconFamily
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    renderType: Text.QtRendering
}
