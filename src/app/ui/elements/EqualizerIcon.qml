pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Animated level bars beside a playing station; they stay where they are when `animating` turns false.
EqualizerBars {
    property real size: 18
    property real barsWidth: size
    property colorScheme scheme: Theme.scheme

    implicitWidth: barsWidth
    implicitHeight: size
    width: barsWidth
    height: size
    color: scheme.primary
}
