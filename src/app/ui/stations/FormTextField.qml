pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// A filled Material text field with a floating label, a leading icon, a hint shown while it is
// focused and empty, and an error text under it.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    property string label
    property string hint
    property string iconName
    property string errorText
    property alias text: input.text
    property alias input: input
    property alias inputMethodHints: input.inputMethodHints
    property int enterKeyType: Qt.EnterKeyDefault
    readonly property bool hasError: errorText.length > 0
    signal accepted

    function forceInputFocus() {
        input.forceActiveFocus();
    }

    implicitWidth: 320
    implicitHeight: 56 + (hasError ? error.implicitHeight + 4 : 0)

    T.TextField {
        id: input
        readonly property bool floated: activeFocus || length > 0 || preeditText.length > 0
        readonly property color accent: root.hasError ? root.scheme.error : root.scheme.primary

        width: root.width
        height: 56
        leftPadding: root.iconName ? 52 : 16
        rightPadding: 16
        topPadding: 24
        bottomPadding: 8
        font.family: Theme.fontFamily
        font.pixelSize: Theme.type.bodyLarge[0]
        color: root.scheme.onSurface
        selectionColor: Theme.alpha(root.scheme.primary, 0.4)
        selectedTextColor: root.scheme.onSurface
        selectByMouse: true
        hoverEnabled: true
        Accessible.name: root.label
        Accessible.description: root.errorText
        EnterKey.type: root.enterKeyType
        onAccepted: root.accepted()

        cursorDelegate: Rectangle {
            width: 2
            color: input.accent
            visible: input.cursorVisible
        }

        background: Item {
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: root.scheme.surfaceContainerHighest
                // Square bottom corners.
                Rectangle {
                    width: parent.width
                    height: parent.radius
                    anchors.bottom: parent.bottom
                    color: parent.color
                }
            }
            Rectangle {
                anchors.fill: parent
                color: root.scheme.onSurface
                opacity: input.hovered ? Theme.hoverOpacity : 0
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: input.activeFocus ? 2 : 1
                color: root.hasError ? root.scheme.error
                     : input.activeFocus ? root.scheme.primary
                     : input.hovered ? root.scheme.onSurface : root.scheme.onSurfaceVariant
            }
        }

        Icon {
            visible: root.iconName.length > 0
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            color: root.scheme.onSurfaceVariant
        }
        AppText {
            id: floatingLabel
            x: input.leftPadding
            y: input.floated ? 8 : (input.height - height) / 2
            width: input.width - input.leftPadding - input.rightPadding
            role: input.floated ? "bodySmall" : "bodyLarge"
            text: root.label
            color: root.hasError ? root.scheme.error
                 : input.activeFocus ? root.scheme.primary : root.scheme.onSurfaceVariant
        }
        AppText {
            x: input.leftPadding
            y: input.topPadding
            height: input.height - input.topPadding - input.bottomPadding
            width: floatingLabel.width
            visible: input.activeFocus && input.length === 0 && input.preeditText.length === 0
            role: "bodyLarge"
            text: root.hint
            color: root.scheme.onSurfaceVariant
        }
    }

    AppText {
        id: error
        objectName: "errorText"
        visible: root.hasError
        x: 16
        y: 56 + 4
        width: root.width - 32
        role: "bodySmall"
        text: root.errorText
        color: root.scheme.error
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }
}
