pragma ComponentBehavior: Bound
import QtQuick

Rectangle {
    id: root

    color: "#fdfcff"

    Text {
        anchors.centerIn: parent
        text: "Μπουλάκι"
        font.pixelSize: 32
        color: "#1a1c1e"
    }
}
