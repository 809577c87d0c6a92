pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The sponsor's logo at a given height: the coloured file on light schemes, the white one on dark.
Item {
    id: root

    property real logoHeight: 22

    implicitHeight: logoHeight
    implicitWidth: image.implicitWidth > 0 ? image.implicitWidth * logoHeight / image.implicitHeight : logoHeight
    clip: true
    Accessible.role: Accessible.Graphic
    Accessible.name: Sponsor.brand

    Image {
        id: image
        anchors.fill: parent
        source: Theme.scheme.dark ? Sponsor.logoWhite : Sponsor.logo
        sourceSize.height: root.logoHeight * 2
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        smooth: true
    }
}
