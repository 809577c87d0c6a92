pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// A compact card for the sponsor; a tap opens the sponsor page.
T.AbstractButton {
    id: root

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    implicitHeight: Math.max(64, row.implicitHeight + 20)
    Accessible.name: "Χορηγός: " + Sponsor.brand
    // By name: the page's types load when it first opens.
    onClicked: Navigation.push(Qt.resolvedUrl("SponsorScreen.qml"))

    background: Rectangle {
        radius: 24
        color: Theme.scheme.surfaceContainerLow
        border.width: 1
        border.color: Theme.scheme.outlineVariant
        StateLayer {
            radius: 24
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        Row {
            id: row
            x: 16
            width: parent.width - 16 - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            Column {
                id: brand
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                SponsorTag {}
                SponsorLogo {
                    logoHeight: 22
                }
            }
            AppText {
                width: row.width - brand.width - chevron.width - 2 * row.spacing
                anchors.verticalCenter: parent.verticalCenter
                role: "bodySmall"
                text: Sponsor.tagline
                mayElide: true
                color: Theme.scheme.onSurfaceVariant
                lineHeightFactor: 1.3
                wrapMode: Text.Wrap
                maximumLineCount: 3
            }
            Icon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron_right"
            }
        }
    }
}
