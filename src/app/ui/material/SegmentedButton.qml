pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Material 3 segmented button, single selection, without a check mark. `segments` is a list of
// {icon, label, value, name}; `value` is the selected segment's value; `selected(value)` is emitted on
// a press; `name` (the value when absent) names the segment's item.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    property var segments: []
    property var value
    signal selected(var value)

    implicitHeight: 40
    implicitWidth: 320

    // Segment edges on whole pixels, so neighbours neither overlap nor leave a seam.
    function _edge(index: int): real {
        return Math.round(index * width / Math.max(1, segments.length));
    }

    Item {
        id: segmentRow
        anchors.fill: parent
        Keys.onPressed: event => event.accepted = ViewKeys.navigateGroup(segmentRow, event)
        Repeater {
            model: root.segments
            delegate: T.AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isSelected: root.value === modelData.value
                readonly property bool first: index === 0
                readonly property bool last: index === root.segments.length - 1
                objectName: "segment:" + (modelData.name ?? modelData.value)
                x: root._edge(index)
                width: root._edge(index + 1) - x
                height: root.height
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Keys.onReturnPressed: segment.clicked()
                Keys.onEnterPressed: segment.clicked()
                checkable: false
                Accessible.name: modelData.label
                Accessible.role: Accessible.RadioButton
                Accessible.checked: isSelected
                onClicked: root.selected(modelData.value)

                background: Item {
                    clip: true
                    // A rounded rectangle twice as wide, shifted, gives a shape rounded on one side only.
                    Rectangle {
                        x: segment.first ? 0 : segment.last ? -parent.width : -parent.height
                        width: segment.first || segment.last ? parent.width * 2 : parent.width + 2 * parent.height
                        height: parent.height
                        radius: segment.first || segment.last ? height / 2 : 0
                        color: segment.isSelected ? root.scheme.secondaryContainer : "transparent"
                        StateLayer {
                            ringColor: root.scheme.secondary
                            radius: parent.radius
                            tint: segment.isSelected ? root.scheme.onSecondaryContainer : root.scheme.onSurface
                            hovered: segment.hovered
                            pressed: segment.pressed
                            focused: segment.visualFocus
                        }
                    }
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        Icon {
                            name: segment.modelData.icon
                            size: 18
                            anchors.verticalCenter: parent.verticalCenter
                            color: segment.isSelected ? root.scheme.onSecondaryContainer : root.scheme.onSurface
                        }
                        AppText {
                            role: "labelLarge"
                            text: segment.modelData.label
                            anchors.verticalCenter: parent.verticalCenter
                            color: segment.isSelected ? root.scheme.onSecondaryContainer : root.scheme.onSurface
                        }
                    }
                }
            }
        }
    }

    // The outline and the dividers lie over every fill: a selected segment never hides them.
    Rectangle {
        objectName: "segmentsOutline"
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: root.scheme.outline
    }
    Repeater {
        model: Math.max(0, root.segments.length - 1)
        delegate: Rectangle {
            required property int index
            objectName: "segmentDivider"
            x: root._edge(index + 1)
            width: 1
            height: root.height
            color: root.scheme.outline
        }
    }
}
