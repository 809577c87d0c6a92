pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// "LIVE" with a dot on a pill: red while the station plays, the outline colour otherwise.
Rectangle {
    id: root

    property bool live: false
    property colorScheme scheme: Theme.scheme
    property color tint: live ? "#e53935" : scheme.outline

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: height / 2
    color: Theme.alpha(tint, 0.12)
    Behavior on tint { enabled: !Theme.fading; ColorAnimation { duration: 250 } }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: root.tint
        }
        Text {
            objectName: "liveText"
            anchors.verticalCenter: parent.verticalCenter
            text: "LIVE"
            color: root.tint
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Black
            font.letterSpacing: 2
            textFormat: Text.PlainText
        }
    }
}
