pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// A logo-less station: its initials in white over a diagonal gradient of its palette colour.
DiagonalGradientRect {
    id: root

    property station station
    property real size: 52

    readonly property color _base: StationLogos.fallbackColor(station)

    width: size
    height: size
    startColor: Theme.mix(_base, "#ffffff", 0.15)
    endColor: _base

    Text {
        objectName: "initials"
        anchors.centerIn: parent
        text: StationLogos.initials(root.station.name)
        color: "#ffffff"
        font.family: Theme.fontFamily
        font.pixelSize: 0.34 * root.size
        font.weight: Font.ExtraBold
        font.letterSpacing: -0.5
        textFormat: Text.PlainText
    }
}
