pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Two tabs in a pill-shaped track; the selected one is a primary pill that slides across.
Rectangle {
    id: root

    property int currentIndex: 0
    signal tabSelected(int index)
    readonly property var _tabs: [
        { icon: "star", label: "Αγαπημένα" },
        { icon: "radio", label: "Σταθμοί" }
    ]

    implicitHeight: 48
    radius: height / 2
    color: Theme.scheme.surfaceContainerHigh

    Rectangle {
        id: indicator
        objectName: "pillIndicator"
        // Only a change of tab slides the pill; the first layout and a resize place it at once.
        property real position: root.currentIndex
        Behavior on position { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        y: 4
        height: parent.height - 8
        width: (parent.width - 8) / 2
        x: 4 + position * width
        radius: height / 2
        color: Theme.scheme.primary
    }

    Row {
        id: tabRow
        x: 4
        y: 4
        Keys.onPressed: event => event.accepted = ViewKeys.navigateGroup(tabRow, event)
        Repeater {
            model: root._tabs
            T.TabButton {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: root.currentIndex === index
                width: (root.width - 8) / 2
                height: root.height - 8
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: tab.clicked()
                Keys.onEnterPressed: tab.clicked()
                Accessible.name: modelData.label
                // Told as checked (the toolkit's tab state); a click does not uncheck it.
                checkable: false
                checked: selected
                Accessible.role: Accessible.PageTab
                Accessible.selectable: true
                Accessible.selected: selected
                onClicked: root.tabSelected(index)

                background: StateLayer {
                    radius: height / 2
                    tint: tab.selected ? Theme.scheme.onPrimary : Theme.scheme.onSurfaceVariant
                    hovered: tab.hovered
                    pressed: tab.pressed
                    focused: tab.visualFocus
                    pressPoint: Qt.point(tab.pressX, tab.pressY)
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Icon {
                            name: tab.modelData.icon
                            size: 18
                            anchors.verticalCenter: parent.verticalCenter
                            color: tab.selected ? Theme.scheme.onPrimary : Theme.scheme.onSurfaceVariant
                        }
                        AppText {
                            text: tab.modelData.label
                            font.pixelSize: 15
                            font.weight: tab.selected ? Font.Bold : Font.DemiBold
                            font.letterSpacing: 0
                            anchors.verticalCenter: parent.verticalCenter
                            color: tab.selected ? Theme.scheme.onPrimary : Theme.scheme.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }
}
