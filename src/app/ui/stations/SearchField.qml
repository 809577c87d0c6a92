pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The search field of the stations tab: a pill with a search icon in front and, while there is
// text, a clear button at the end.
T.TextField {
    id: root

    property colorScheme scheme: Theme.scheme
    // Pressed the clear button (the text is already empty).
    signal cleared

    readonly property var _style: Theme.type.bodyLarge

    implicitWidth: 320
    implicitHeight: _style[1] + topPadding + bottomPadding
    topPadding: 14
    bottomPadding: 14
    leftPadding: 52
    rightPadding: text.length > 0 ? 52 : 20
    verticalAlignment: TextInput.AlignVCenter
    font.family: Theme.fontFamily
    font.pixelSize: _style[0]
    font.weight: _style[2]
    color: scheme.onSurface
    selectionColor: Theme.alpha(scheme.primary, 0.4)
    selectedTextColor: scheme.onSurface
    placeholderText: "Αναζήτηση σταθμού ή συχνότητας"
    placeholderTextColor: scheme.onSurfaceVariant
    inputMethodHints: Qt.ImhNoPredictiveText
    EnterKey.type: Qt.EnterKeySearch
    selectByMouse: true
    hoverEnabled: true
    Accessible.name: placeholderText

    cursorDelegate: Rectangle {
        width: 2
        color: root.scheme.primary
        visible: root.cursorVisible
    }

    background: Rectangle {
        radius: height / 2
        color: root.scheme.surfaceContainerHigh
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: root.scheme.onSurface
            opacity: root.hovered ? Theme.hoverOpacity : 0
        }
    }

    Icon {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        color: root.scheme.onSurfaceVariant
    }

    AppText {
        x: root.leftPadding
        width: root.width - root.leftPadding - root.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: root.length === 0 && root.preeditText.length === 0
        role: "bodyLarge"
        text: root.placeholderText
        color: root.placeholderTextColor
    }

    IconButton {
        objectName: "clearSearch"
        visible: root.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        scheme: root.scheme
        iconName: "close"
        toolTip: "Καθαρισμός"
        focusPolicy: Qt.NoFocus
        onClicked: {
            root.clear();
            root.cleared();
        }
    }
}
