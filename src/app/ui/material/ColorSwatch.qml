pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// A round colour choice: a 2-pixel ring when selected, a 3-pixel gap, the colour disc (or a
// colour wheel for the device colours) and a check mark on the chosen one.
T.AbstractButton {
    id: root

    property string label
    property color swatchColor: "transparent"
    property var wheel: []
    property bool selected: false
    signal tapped
    readonly property bool _isWheel: wheel.length > 0

    // Dark by the relative-luminance estimate: (L + 0.05)² ≤ 0.15.
    function _isDark(c: color): bool {
        function channel(v) {
            return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
        }
        const l = 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
        return (l + 0.05) * (l + 0.05) <= 0.15;
    }

    objectName: "swatch:" + label
    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected
    onClicked: tapped()

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: root.selected ? Theme.scheme.onSurface : "transparent"
            Behavior on border.color { enabled: !Theme.fading; ColorAnimation { duration: 200 } }
        }
        StateLayer {
            radius: width / 2
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        Rectangle {
            visible: !root._isWheel
            anchors.fill: parent
            anchors.margins: 5
            radius: width / 2
            color: root.swatchColor
        }
        // The wheel is a shape, built by name for the one swatch that has it.
        Loader {
            anchors.fill: parent
            anchors.margins: 5
            active: root._isWheel
            Component.onCompleted: setSource(Qt.resolvedUrl("ColorWheel.qml"), { swatch: root })
        }
        Icon {
            objectName: "swatchIcon"
            anchors.centerIn: parent
            visible: root.selected || root._isWheel
            name: root.selected ? "check" : "auto_awesome"
            size: root.selected ? 20 : 18
            color: root._isWheel || root._isDark(root.swatchColor) || !root.selected ? "white"
                                                                                     : Qt.rgba(0, 0, 0, 0.87)
        }
    }

    AppToolTip {
        text: root.label
        visible: root.hovered
    }
}
