pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Gives its children the colours of a station's logo: `scheme` is the station's scheme for the
// surrounding brightness, or the surrounding scheme until that arrives; changes blend over 400 ms.
Item {
    id: root

    property station station
    property colorScheme baseScheme: Theme.scheme
    readonly property bool resolved: resolver.resolved
    readonly property colorScheme scheme: _progress >= 1 ? _target : ColorSchemes.blend(_from, _target, _progress)

    readonly property colorScheme _target: resolver.resolved ? resolver.scheme : baseScheme
    property colorScheme _from
    property real _progress: 1
    property bool _wasBase: true

    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height

    StationSchemeResolver {
        id: resolver
        schemes: StationSchemes
        station: root.station
        dark: root.baseScheme.dark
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
        const isBase = !resolver.resolved;
        // The surrounding scheme runs its own fade: a running blend just heads for where it is now.
        if (isBase && _wasBase)
            return;
        _wasBase = isBase;
        _from = scheme;
        _progress = 0;
        fade.restart();
    }
}
