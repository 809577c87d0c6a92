pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// A favorite card's remove button in edit mode, in the card's top right corner.
T.AbstractButton {
    id: remove

    required property FavoriteCard card

    objectName: "removeButton"
    visible: remove.card.editing
    readonly property real side: remove.card.compact ? 28 : 32
    readonly property string toolTip: remove.card.station.isCustom ? "Διαγραφή" : "Αφαίρεση"
    x: remove.card.width - width - 4
    y: 4
    width: side
    height: side
    padding: 0
    hoverEnabled: true
    Accessible.name: toolTip
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: remove.clicked()
    Keys.onEnterPressed: remove.clicked()
    onClicked: remove.card.removeRequested()
    background: Rectangle {
        radius: width / 2
        color: remove.card.scheme.errorContainer
        StateLayer {
            ringColor: remove.card.scheme.secondary
            radius: width / 2
            tint: remove.card.scheme.onErrorContainer
            hovered: remove.hovered
            pressed: remove.pressed
            focused: remove.visualFocus
        }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: remove.card.compact ? 16 : 18
            color: remove.card.scheme.onErrorContainer
        }
    }
    AppToolTip {
        text: remove.toolTip
        visible: remove.hovered
    }
}
