pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Points the listener to the full station list before they add a stream that may already be
// there; the whole box takes the tap.
T.AbstractButton {
    id: root

    property colorScheme scheme: Theme.scheme

    implicitWidth: 320
    implicitHeight: Math.max(hintText.implicitHeight, 24) + topPadding + bottomPadding
    leftPadding: 14
    rightPadding: 8
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    text: "Μπορεί να υπάρχει ήδη! Ψάξε πρώτα σε όλους τους σταθμούς."
    Accessible.name: text
    Accessible.role: Accessible.Button

    background: Rectangle {
        radius: 16
        color: Theme.alpha(root.scheme.secondaryContainer, 0.5)
        StateLayer {
            ringColor: root.scheme.secondary
            radius: 16
            tint: root.scheme.onSecondaryContainer
            hovered: root.hovered
            pressed: root.pressed
            focused: root.visualFocus
            pressPoint: Qt.point(root.pressX, root.pressY)
        }
    }

    contentItem: Item {
        implicitHeight: Math.max(hintText.implicitHeight, 24)
        Icon {
            id: globe
            anchors.verticalCenter: parent.verticalCenter
            name: "public"
            color: root.scheme.onSecondaryContainer
        }
        AppText {
            id: hintText
            anchors.left: globe.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.verticalCenter: parent.verticalCenter
            role: "bodyMedium"
            color: root.scheme.onSecondaryContainer
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            textFormat: Text.StyledText
            text: "Μπορεί να υπάρχει ήδη! Ψάξε πρώτα σε <b><font color=\"" + root.scheme.primary
                  + "\">όλους τους σταθμούς</font></b>."
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            color: root.scheme.primary
        }
    }
}
