pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The title over the directory's stations, with their number at the right end.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    property string title
    property string count

    implicitHeight: 20 + Math.max(titleText.implicitHeight, countText.implicitHeight) + 8

    AppText {
        id: titleText
        x: 24
        y: 20
        width: root.width - 48 - (countText.visible ? countText.implicitWidth + 16 : 0)
        role: "titleMedium"
        weight: Font.ExtraBold
        text: root.title
        color: root.scheme.onSurface
    }
    AppText {
        id: countText
        objectName: "sectionCount"
        visible: root.count.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: titleText.verticalCenter
        role: "labelLarge"
        text: root.count
        color: root.scheme.onSurfaceVariant
    }
}
