pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Page arrows over a sideways row: the left one while the row is scrolled away from its start,
// the right one while more lies beyond its end. An arrow moves the row by 70 % of its width.
Item {
    id: root

    required property Flickable flickable
    property colorScheme scheme: Theme.scheme

    readonly property real _min: flickable.originX - flickable.leftMargin
    readonly property real _max: Math.max(_min, flickable.originX + flickable.contentWidth
                                                 + flickable.rightMargin - flickable.width)
    readonly property bool canGoBack: flickable.contentX > _min + 1
    readonly property bool canGoOn: flickable.contentX < _max - 1

    function page(direction: int) {
        const target = flickable.contentX + direction * flickable.width * 0.7;
        paging.stop();
        paging.from = flickable.contentX;
        paging.to = Math.max(_min, Math.min(_max, target));
        paging.start();
    }

    NumberAnimation {
        id: paging
        target: root.flickable
        property: "contentX"
        duration: 300
        easing.type: Easing.OutCubic
    }

    ArrowButton {
        objectName: "chipsBack"
        visible: root.canGoBack
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        scheme: root.scheme
        iconName: "chevron_left"
        toolTip: "Προηγούμενες κατηγορίες"
        onClicked: root.page(-1)
    }
    ArrowButton {
        objectName: "chipsForward"
        visible: root.canGoOn
        x: root.width - width - 4
        anchors.verticalCenter: parent.verticalCenter
        scheme: root.scheme
        iconName: "chevron_right"
        toolTip: "Περισσότερες κατηγορίες"
        onClicked: root.page(1)
    }
}
