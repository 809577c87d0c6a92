pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The now-playing line: an optional note, then the text (in the error colour for an error).
Item {
    id: root

    property string text
    property bool showNote: false
    property bool isError: false
    property colorScheme scheme: Theme.scheme

    implicitHeight: line.implicitHeight
    visible: text.length > 0
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: line
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Icon {
            objectName: "songNote"
            visible: root.showNote
            anchors.verticalCenter: parent.verticalCenter
            name: "music_note"
            size: 18
            color: root.scheme.primary
        }
        AppText {
            objectName: "songText"
            width: Math.min(implicitWidth, root.width - (root.showNote ? 24 : 0))
            anchors.verticalCenter: parent.verticalCenter
            role: "bodyLarge"
            text: root.text
            mayElide: true
            color: root.isError ? root.scheme.error : root.scheme.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }
}
