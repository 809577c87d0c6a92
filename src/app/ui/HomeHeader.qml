pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Logo, the app's name fitted to the width, the tagline and the appearance button.
Item {
    id: root

    signal themeRequested

    implicitHeight: 52 + 2 * 16

    AppLogo {
        id: logo
        size: 52
        x: 16
        anchors.verticalCenter: parent.verticalCenter
    }

    Column {
        anchors.left: logo.right
        anchors.leftMargin: 14
        anchors.right: paletteButton.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter

        AppText {
            id: name
            width: parent.width
            role: "headlineSmall"
            weight: 800
            text: "Μπουλάκι"
            font.letterSpacing: -0.8
            lineHeightFactor: 1.1
            // Shrinks to fit a narrow header, never grows beyond the style's size.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            elide: Text.ElideNone
            wrapMode: Text.NoWrap
            maximumLineCount: 1
        }
        AppText {
            width: parent.width
            role: "bodyMedium"
            weight: Font.Medium
            text: "Οι σταθμοί σου, με ένα πάτημα"
            color: Theme.scheme.onSurfaceVariant
            maximumLineCount: 1
            // One line by design; a narrow header cuts it.
            mayElide: true
        }
    }

    IconButton {
        id: paletteButton
        objectName: "themeButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "palette"
        iconSize: 30
        toolTip: "Εμφάνιση"
        onClicked: root.themeRequested()
    }
}
