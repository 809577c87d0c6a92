pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Where snack bars appear: floating above the bottom inset, shown for 4 s.
Item {
    id: root

    property colorScheme scheme: Theme.scheme
    property real bottomInset: 0
    property string _text
    property var _action: null
    property bool _shown: false

    function show(text, action) {
        _shown = false;
        _text = text;
        _action = action;
        _shown = true;
        timer.restart();
    }

    Connections {
        target: Snack
        function onRequested(text, action) {
            root.show(text, action);
        }
        function onDismissRequested() {
            root._shown = false;
        }
    }

    // Ctrl+Z takes the undo that a snack bar offers.
    Shortcut {
        sequences: ["Ctrl+Z"]
        enabled: root._shown && root._action !== null && root._action.label === "Αναίρεση"
        onActivated: actionButton.clicked()
    }

    Timer {
        id: timer
        interval: 4000
        onTriggered: root._shown = false
    }

    Rectangle {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - root.bottomInset - height - 10
        width: Math.min(parent.width - 30, Math.max(280, row.implicitWidth + 32))
        height: Math.max(48, row.implicitHeight + 28)
        radius: 4
        color: root.scheme.inverseSurface
        visible: opacity > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: root._text
        opacity: root._shown ? 1 : 0
        scale: root._shown ? 1 : 0.9
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.InOutQuart } }

        // Keeps hovering from letting the bar slip away while the pointer rests on it.
        HoverHandler { onHoveredChanged: hovered ? timer.stop() : timer.restart() }

        Row {
            id: row
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            AppText {
                role: "bodyMedium"
                text: root._text
                color: root.scheme.inverseOnSurface
                wrapMode: Text.Wrap
                maximumLineCount: 2
                // It names the station.
                mayElide: true
                width: parent.width - (actionButton.visible ? actionButton.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
            }
            AppButton {
                id: actionButton
                visible: root._action !== null
                variant: "text"
                text: root._action ? root._action.label : ""
                anchors.verticalCenter: parent.verticalCenter
                scheme: root.scheme
                contentColor: root.scheme.inversePrimary
                onClicked: {
                    const action = root._action;
                    root._shown = false;
                    if (action)
                        action.run();
                }
            }
        }
    }
}
