pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The row of category chips, scrolled sideways by a vertical wheel too, with page arrows.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    property alias list: chips
    property alias arrows: arrows

    implicitHeight: 56

    ListView {
        id: chips
        objectName: "categoryChips"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 8
        leftMargin: 16
        rightMargin: 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        Keys.onPressed: event => event.accepted = ViewKeys.navigate(chips, event, -1)
        // Twelve chips: all built, so the row's width is exact and the arrows know where it ends.
        cacheBuffer: 100000
        model: StationsController.categories
        delegate: T.AbstractButton {
            id: chip
            required property var modelData
            required property int index
            readonly property bool selected: index === StationsController.categoryIndex

            objectName: "chip:" + modelData.label
            y: (chips.height - height) / 2
            implicitHeight: 32
            implicitWidth: label.implicitWidth + 32
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Keys.onReturnPressed: chip.clicked()
            Keys.onEnterPressed: chip.clicked()
            text: modelData.label
            Accessible.name: modelData.label
            // Told as checked when chosen; a click does not uncheck it.
            checkable: false
            checked: selected
            Accessible.role: Accessible.RadioButton
            Accessible.checkable: true
            Accessible.checked: selected
            onClicked: StationsController.setCategoryIndex(index)

            background: Rectangle {
                radius: height / 2
                color: chip.selected ? root.scheme.primary : root.scheme.surfaceContainerLow
                StateLayer {
                    ringColor: root.scheme.secondary
                    radius: height / 2
                    tint: label.color
                    hovered: chip.hovered
                    pressed: chip.pressed
                    focused: chip.visualFocus
                    pressPoint: Qt.point(chip.pressX, chip.pressY)
                }
            }
            contentItem: AppText {
                id: label
                role: "labelLarge"
                weight: Font.DemiBold
                text: chip.text
                horizontalAlignment: Text.AlignHCenter
                color: chip.selected ? root.scheme.onPrimary : root.scheme.onSurfaceVariant
            }
        }

        SmoothScrollController {
            id: chipsScroll
            flickable: chips
            orientation: Qt.Horizontal
        }
        HorizontalWheelScroll {
            controller: chipsScroll
            target: chips
        }
    }

    ViewTabOrder {
        view: chips
    }

    // The arrows float over the ends of the row.
    ScrollArrows {
        id: arrows
        z: 1
        anchors.fill: parent
        flickable: chips
        scheme: root.scheme
    }
}
