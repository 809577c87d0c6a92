pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// One row of the station list: logo, name, subtitle, the playing indicator and the favourite
// star. Tapping the row plays the station, or toggles it when it is the current one.
Item {
    id: root

    property station station
    property colorScheme scheme: Theme.scheme
    // Off while a list refills the row with another station.
    property bool animate: true

    // Same id as the player's station (isCurrent), read through notifying properties.
    readonly property bool current: PlayerController.hasCurrent && PlayerController.current.id === station.id
    readonly property bool favorite: _listed(FavoritesController.ids, station.id)
    // The tools know the list only by its C++ type, without the array methods it has in QML.
    function _listed(ids, id) { return ids.indexOf(id) >= 0; }
    readonly property bool _active: current && PlayerController.active
    readonly property color _content: current ? scheme.onPrimaryContainer : scheme.onSurface

    implicitWidth: 360
    implicitHeight: card.implicitHeight + 8

    T.AbstractButton {
        id: card
        objectName: "stationCard"
        x: 16
        y: 4
        width: root.width - 32
        implicitHeight: 72
        height: implicitHeight
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Keys.onReturnPressed: card.clicked()
        Keys.onEnterPressed: card.clicked()
        Accessible.name: root.station.name
        Accessible.role: Accessible.Button
        Accessible.description: root._active ? "Παίζει τώρα" : ""
        onClicked: {
            if (root.current)
                PlayerController.toggle();
            else
                PlayerController.play(root.station);
        }

        background: Rectangle {
            radius: 20
            color: root.current ? root.scheme.primaryContainer : root.scheme.surfaceContainerLow
            Behavior on color {
                enabled: root.animate && !Theme.fading
                ColorAnimation { duration: 200 }
            }
            StateLayer {
                ringColor: root.scheme.secondary
                radius: 20
                tint: root._content
                hovered: card.hovered
                pressed: card.pressed
                focused: card.visualFocus
                pressPoint: Qt.point(card.pressX, card.pressY)
            }
        }

        contentItem: Item {
            Row {
                x: 10
                y: 10
                width: parent.width - 14
                height: 52
                spacing: 0

                StationLogo {
                    station: root.station
                    size: 52
                    scheme: root.scheme
                }
                Item { width: 14; height: 1 }
                Column {
                    width: parent.width - 52 - 14 - indicator.width - star.width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    AppText {
                        objectName: "stationName"
                        width: parent.width
                        role: "titleMedium"
                        weight: Font.Bold
                        maximumLineCount: 1
                        text: root.station.name
                        mayElide: true
                        color: root._content
                    }
                    AppText {
                        objectName: "stationSubtitle"
                        width: parent.width
                        role: "bodyMedium"
                        maximumLineCount: 1
                        text: root.station.subtitle
                        mayElide: true
                        color: root.current ? Theme.alpha(root.scheme.onPrimaryContainer, 0.8)
                                            : root.scheme.onSurfaceVariant
                    }
                }
                Item {
                    id: indicator
                    visible: root._active
                    width: visible ? 8 + 18 : 0
                    height: parent.height
                    EqualizerIcon {
                        objectName: "tileEqualizer"
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        size: 18
                        bars: 3
                        animating: root.animate && PlayerController.status === PlayerController.Playing
                        scheme: root.scheme
                    }
                }
                IconButton {
                    id: star
                    objectName: "favoriteStar"
                    anchors.verticalCenter: parent.verticalCenter
                    scheme: root.scheme
                    iconSize: 30
                    iconName: root.favorite ? "star" : "star_border"
                    iconColor: root.favorite ? "#ffb300" : root.scheme.outline
                    toolTip: root.favorite ? "Αφαίρεση από αγαπημένα" : "Προσθήκη στα αγαπημένα"
                    Accessible.checkable: true
                    Accessible.checked: root.favorite
                    // Pops only for this station's change: a row that is built or refilled with
                    // another station shows its star at once.
                    onClicked: {
                        FavoritesController.toggleFavorite(root.station);
                        popIcon();
                    }
                }
            }
        }
    }
}
