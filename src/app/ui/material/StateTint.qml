import QtQuick
import Brizolet

// What a state layer draws once its element has been hovered, pressed or focused: the tint in
// the content colour and the keyboard focus ring. Built then, not with the element: most
// elements are never pointed at, and a list builds its rows by the dozen.
Item {
    id: root

    required property StateLayer owner

    objectName: "stateTint"
    anchors.fill: parent

    Rectangle {
        id: tint
        objectName: "stateTintFill"
        anchors.fill: parent
        radius: root.owner.radius
        color: root.owner.tint
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    FocusRing {
        visible: root.owner.focused
        shapeRadius: root.owner.radius
        ringColor: root.owner.ringColor
        inside: root.owner.ringInside
    }

    // Bound once built, so that the first hover fades in as every later one does.
    Component.onCompleted: tint.opacity = Qt.binding(() => root.owner.pressed ? Theme.pressOpacity
                                                       : root.owner.hovered ? Theme.hoverOpacity
                                                       : root.owner.focused ? Theme.focusOpacity : 0)
}
