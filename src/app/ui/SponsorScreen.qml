pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The sponsor page: who offers the app, what they do, and a button to their site.
Rectangle {
    id: root

    color: Theme.scheme.surface

    AppBar {
        id: bar
        width: parent.width
        title: "Χορηγός"
        scrolled: flick.contentY > 0
    }

    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: content.implicitHeight + 8 + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            y: 8
            width: Math.min(600, flick.width) - 48
            anchors.horizontalCenter: parent.horizontalCenter

            AppText {
                width: parent.width
                role: "bodyLarge"
                text: "Η εφαρμογή είναι μία προσφορά του"
                color: Theme.scheme.onSurfaceVariant
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 20 }
            SponsorLogo {
                logoHeight: 44
            }
            Item { width: 1; height: 20 }
            AppText {
                width: parent.width
                role: "titleLarge"
                weight: Font.Bold
                text: Sponsor.tagline
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
            Item { width: 1; height: 20 }
            Repeater {
                model: Sponsor.features
                Item {
                    id: feature
                    required property var modelData
                    width: content.width
                    height: Math.max(40, texts.implicitHeight) + 16
                    Rectangle {
                        id: badge
                        width: 40
                        height: 40
                        radius: 20
                        color: Theme.alpha(Sponsor.accentColor, 0.18)
                        Icon {
                            anchors.centerIn: parent
                            name: feature.modelData.icon
                            size: 22
                            color: Sponsor.accentColor
                        }
                    }
                    Column {
                        id: texts
                        anchors.left: badge.right
                        anchors.leftMargin: 14
                        anchors.right: parent.right
                        spacing: 2
                        AppText {
                            width: parent.width
                            role: "titleSmall"
                            weight: Font.Bold
                            text: feature.modelData.title
                            wrapMode: Text.Wrap
                        }
                        AppText {
                            width: parent.width
                            role: "bodyMedium"
                            text: feature.modelData.text
                            color: Theme.scheme.onSurfaceVariant
                            wrapMode: Text.Wrap
                            elide: Text.ElideNone
                        }
                    }
                }
            }
            Item { width: 1; height: 8 }
            AppButton {
                iconName: "open_in_new"
                text: "Επισκέψου το " + Sponsor.domain
                onClicked: Sponsor.visit()
            }
        }
        SmoothScrollController { flickable: flick }
    }
}
