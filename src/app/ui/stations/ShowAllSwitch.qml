pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The all-stations switch card at the top of the list.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    readonly property string subtitle: StationsController.extraCount < 1
                                       ? "Χιλιάδες ακόμα σταθμοί από το Radio Browser"
                                       : "+" + StationsController.extraCount + " σταθμοί από το Radio Browser"

    implicitHeight: card.height + 8

    Rectangle {
        id: card
        x: 16
        width: root.width - 32
        height: row.implicitHeight
        radius: 20
        color: Theme.alpha(root.scheme.secondaryContainer, 0.5)
        clip: true

        T.AbstractButton {
            id: row
            objectName: "showAllSwitch"
            anchors.fill: parent
            implicitHeight: Math.max(72, texts.implicitHeight + 24)
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()
            checked: StationsController.showAll
            Accessible.role: Accessible.CheckBox
            Accessible.name: title.text
            Accessible.checked: checked
            onClicked: StationsController.setShowAll(!StationsController.showAll)

            background: StateLayer {
                ringColor: root.scheme.secondary
                radius: card.radius
                tint: root.scheme.onSurface
                hovered: row.hovered
                pressed: row.pressed
                focused: row.visualFocus
                // The card clips its content.
                ringInside: true
                pressPoint: Qt.point(row.pressX, row.pressY)
            }
            contentItem: Item {
                Icon {
                    id: leading
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    name: "public"
                    color: root.scheme.onSecondaryContainer
                }
                Column {
                    id: texts
                    anchors.left: leading.right
                    anchors.leftMargin: 16
                    anchors.right: toggle.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    AppText {
                        id: title
                        width: parent.width
                        role: "bodyLarge"
                        weight: Font.Bold
                        text: "Όλοι οι σταθμοί"
                        color: root.scheme.onSurface
                    }
                    AppText {
                        objectName: "showAllSubtitle"
                        width: parent.width
                        role: "bodyMedium"
                        text: root.subtitle
                        color: root.scheme.onSurfaceVariant
                        // Read whole: a narrow card takes a second line.
                        wrapMode: Text.Wrap
                    }
                }
                AppSwitch {
                    id: toggle
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    scheme: root.scheme
                    // The whole card is the control the keyboard reaches.
                    focusPolicy: Qt.NoFocus
                    Accessible.ignored: true
                    checked: StationsController.showAll
                    onToggled: {
                        StationsController.setShowAll(checked);
                        checked = Qt.binding(() => StationsController.showAll);
                    }
                }
            }
        }
    }
}
