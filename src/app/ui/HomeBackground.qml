pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The page background: plain surface, or a vertical gradient from a tint of the primary colours
// at the top into the surface colour at 60 % of the height. Colour changes blend over 400 ms;
// switching the gradient on or off shows at once.
Rectangle {
    id: root

    property bool gradientOn: true
    readonly property colorScheme scheme: Theme.scheme
    readonly property color _tint: scheme.dark ? scheme.primaryContainer : scheme.primary
    readonly property color _top: Theme.mix(scheme.surface, _tint, scheme.dark ? 0.7 : 0.35)

    color: scheme.surface

    Rectangle {
        id: gradientLayer
        anchors.fill: parent
        visible: root.gradientOn
        property color topColor: root._top
        property color bottomColor: root.scheme.surface
        Behavior on topColor {
            enabled: root.gradientOn
            ColorAnimation { duration: 400 }
        }
        Behavior on bottomColor {
            enabled: root.gradientOn
            ColorAnimation { duration: 400 }
        }
        gradient: Gradient {
            GradientStop { position: 0.0; color: gradientLayer.topColor }
            GradientStop { position: 0.6; color: gradientLayer.bottomColor }
        }
    }
}
