import QtQuick

Rectangle {
    id: root

    color: "#fdfcff"

    ListView {
        anchors.fill: parent
        model: 3000
        delegate: Text {
            required property int index

            width: ListView.view.width
            height: 48
            leftPadding: 16
            verticalAlignment: Text.AlignVCenter
            text: "Σταθμός " + (index + 1)
            font.pixelSize: 16
            color: "#1a1c1e"
        }
    }
}
