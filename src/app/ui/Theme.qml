pragma Singleton
pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The application theme: the colour scheme in force (cross-faded over 200 ms when it changes),
// the type scale and the shared visual constants.
QtObject {
    id: root

    readonly property bool dark: ThemeController.dark
    readonly property colorScheme lightScheme: ThemeController.lightScheme
    readonly property colorScheme darkScheme: ThemeController.darkScheme
    readonly property colorScheme target: dark ? darkScheme : lightScheme

    property colorScheme _from
    property real _progress: 1
    readonly property colorScheme scheme: _progress >= 1 ? target
                                                        : ColorSchemes.blend(_from, target, _progress)

    // True while the whole window cross-fades to a new scheme: colour animations of single parts
    // stand aside then, so that nothing trails the one fade.
    readonly property bool fading: _progress < 1
    readonly property real progress: _progress

    property var _fade: NumberAnimation {
        target: root
        property: "_progress"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.InOutQuad
    }

    onTargetChanged: {
        _from = scheme;
        _progress = 0;
        _fade.restart();
    }

    // Inter and Material Icons as embedded, cut and renamed at build time, so that a copy of either
    // installed on the system is never drawn in their place.
    readonly property string fontFamily: "Brizolet Inter"
    readonly property string iconFamily: "Brizolet Icons"

    // Material 3 type scale: size, line height, weight, letter spacing.
    readonly property var type: ({
        displayLarge: [57, 64, Font.Normal, -0.25],
        displayMedium: [45, 52, Font.Normal, 0],
        displaySmall: [36, 44, Font.Normal, 0],
        headlineLarge: [32, 40, Font.Normal, 0],
        headlineMedium: [28, 36, Font.Normal, 0],
        headlineSmall: [24, 32, Font.Normal, 0],
        titleLarge: [22, 28, Font.Normal, 0],
        titleMedium: [16, 24, Font.Medium, 0.15],
        titleSmall: [14, 20, Font.Medium, 0.1],
        bodyLarge: [16, 24, Font.Normal, 0.5],
        bodyMedium: [14, 20, Font.Normal, 0.25],
        bodySmall: [12, 16, Font.Normal, 0.4],
        labelLarge: [14, 20, Font.Medium, 0.1],
        labelMedium: [12, 16, Font.Medium, 0.5],
        labelSmall: [11, 16, Font.Medium, 0.5]
    })

    // State layer opacities.
    readonly property real hoverOpacity: 0.08
    readonly property real pressOpacity: 0.10
    readonly property real focusOpacity: 0.10

    readonly property int maxContentWidth: 720

    function alpha(c: color, a: real): color {
        return Qt.rgba(c.r, c.g, c.b, a);
    }
    function mix(a: color, b: color, t: real): color {
        return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                       a.a + (b.a - a.a) * t);
    }
}
