pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The app's mark: a rounded square with a primary-to-tertiary diagonal gradient and a radio set.
DiagonalGradientRect {
    id: root

    property real size: 52
    property colorScheme scheme: Theme.scheme

    width: size
    height: size
    radius: 16 * size / 52
    startColor: scheme.primary
    endColor: scheme.tertiary

    Icon {
        anchors.centerIn: parent
        name: "radio"
        size: 28 * root.size / 52
        color: root.scheme.onPrimary
    }
}
