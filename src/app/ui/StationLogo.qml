pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// A station's logo in a rounded square: the shipped image, else the downloaded one on white,
// else its initials.
Item {
    id: root

    property station station
    property real size: 52
    // Negative: 0.28 of the size.
    property real cornerRadius: -1
    property colorScheme scheme: Theme.scheme

    readonly property real _radius: cornerRadius >= 0 ? cornerRadius : 0.28 * size
    readonly property bool _asset: station.logoAsset.length > 0
    readonly property string _source: _asset ? "qrc:/" + station.logoAsset : station.logoUrl
    readonly property bool showsInitials: _source.length === 0
                                          || image.status === StationLogoImage.Error

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    StationLogoImage {
        id: image
        objectName: "logoImage"
        anchors.fill: parent
        visible: !root.showsInitials
        source: root._source
        pixelSize: Math.round(root.size * Screen.devicePixelRatio)
        radius: root._radius
        inset: root._asset ? 0 : 0.06
        backdrop: root._asset ? "transparent" : "#ffffff"
        placeholder: root.scheme.surfaceContainerHighest
    }

    StationInitials {
        anchors.fill: parent
        visible: root.showsInitials
        station: root.station
        size: root.size
        radius: root._radius
    }
}
