pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// A list row with a leading icon, title, subtitle and a trailing switch; the whole row toggles it.
T.AbstractButton {
    id: root

    property colorScheme scheme: Theme.scheme
    property string iconName
    property string title
    property string subtitle
    signal toggled(bool on)

    checkable: false
    implicitHeight: texts.implicitHeight + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: checked
    onClicked: toggled(!checked)

    background: StateLayer {
        ringColor: root.scheme.secondary
        tint: root.scheme.onSurface
        hovered: root.hovered
        pressed: root.pressed
        focused: root.visualFocus
        ringInside: true
        pressPoint: Qt.point(root.pressX, root.pressY)
    }

    contentItem: Item {
        Icon {
            id: leading
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            color: root.scheme.onSurfaceVariant
        }
        Column {
            id: texts
            anchors.left: leading.right
            anchors.leftMargin: 16
            anchors.right: toggle.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            AppText {
                width: parent.width
                role: "bodyLarge"
                weight: Font.Bold
                text: root.title
            }
            AppText {
                width: parent.width
                role: "bodyMedium"
                text: root.subtitle
                color: root.scheme.onSurfaceVariant
                // Read whole: a narrow row takes a second line.
                wrapMode: Text.Wrap
            }
        }
        AppSwitch {
            id: toggle
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            scheme: root.scheme
            // The whole row is the control the keyboard reaches.
            focusPolicy: Qt.NoFocus
            Accessible.ignored: true
            checked: root.checked
            onToggled: {
                root.toggled(checked);
                checked = Qt.binding(() => root.checked);
            }
        }
    }
}
