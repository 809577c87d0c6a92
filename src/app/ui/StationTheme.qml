pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Gives its children the colours of a station's logo: `scheme` is the station's scheme for the
// surrounding brightness, or the surrounding scheme until that arrives; changes blend over 400 ms.
Item {
    id: root

    property station station
    property colorScheme baseScheme: Theme.scheme
    // The brightness the window is heading for: during a theme change the station's scheme for
    // the new brightness is picked at once and blends in step with the window's own fade.
    property bool dark: Theme.dark
    readonly property bool resolved: resolver.resolved
    readonly property real _blend: _withTheme ? Theme.progress : _progress
    readonly property colorScheme scheme: _blend >= 1 ? _target : ColorSchemes.blend(_from, _target, _blend)

    readonly property colorScheme _target: resolver.resolved ? resolver.scheme : baseScheme
    property colorScheme _from
    property real _progress: 1
    property bool _wasBase: true
    property bool _withTheme: false
    property bool _lastDark: dark

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    StationSchemeResolver {
        id: resolver
        schemes: StationSchemes
        station: root.station
        dark: root.dark
    }

    NumberAnimation {
        id: fade
        target: root
        property: "_progress"
        from: 0
        to: 1
        duration: 400
        easing.type: Easing.InOutQuad
    }

    on_TargetChanged: {
        const byBrightness = _lastDark !== dark;
        _lastDark = dark;
        const isBase = !resolver.resolved;
        // The surrounding scheme runs its own fade: a running blend just heads for where it is now.
        if (isBase && _wasBase)
            return;
        _wasBase = isBase;
        _from = scheme;
        _withTheme = byBrightness || Theme.fading || _withTheme;
        if (_withTheme) {
            fade.stop();
            _progress = 1;
            return;
        }
        _progress = 0;
        fade.restart();
    }
    Connections {
        target: Theme
        function onFadingChanged() {
            if (!Theme.fading)
                root._withTheme = false;
        }
    }
}
