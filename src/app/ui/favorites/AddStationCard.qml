pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The dashed cell that closes the favorites grid and leads to the station list.
T.AbstractButton {
    id: root

    property bool compact: false
    property colorScheme scheme: Theme.scheme
    readonly property real radius: compact ? 18 : 24

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    text: compact ? "Πρόσθεσε" : "Πρόσθεσε σταθμό"
    Accessible.name: text
    Accessible.role: Accessible.Button

    background: DashedRRect {
        color: root.scheme.outlineVariant
        radius: root.radius
        StateLayer {
            ringColor: root.scheme.secondary
            radius: root.radius
            tint: root.scheme.onSurfaceVariant
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        Column {
            anchors.centerIn: parent
            width: parent.width - 2 * (root.compact ? 6 : 10)
            spacing: root.compact ? 4 : 8
            Icon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "add"
                size: root.compact ? 28 : 40
                color: root.scheme.onSurfaceVariant
            }
            AppText {
                width: parent.width
                role: root.compact ? "labelMedium" : "titleSmall"
                weight: 600
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                color: root.scheme.onSurfaceVariant
                text: root.text
            }
        }
    }
}
