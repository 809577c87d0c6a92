pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The bar at the bottom of the home screen: the current station in its own colours, its status
// and the controls; a tap opens the full player.
Item {
    id: root

    readonly property bool _hasStation: PlayerController.hasCurrent
    readonly property colorScheme scheme: theme.scheme
    readonly property real _cardHeight: 72
    readonly property real _margin: 12
    // The full player waits for the first frame (nobody opens it before), and so does the bar
    // while there is no station to show.
    // By name, not as a component of this file: the full player's types load with it.
    property BottomSheet sheet: null
    property Item _bar: null
    function _buildSheet(): BottomSheet {
        if (!sheet)
            sheet = Qt.createComponent("PlayerSheet.qml").createObject(root, { objectName: "playerSheet" }) as BottomSheet;
        return sheet;
    }
    function _buildParts() {
        if (!_bar && (_hasStation || Startup.buildHidden))
            _bar = barComponent.createObject(root);
        if (Startup.buildHidden)
            _buildSheet();
    }
    Component.onCompleted: _buildParts()
    on_HasStationChanged: _buildParts()
    Connections {
        target: Startup
        function onBuildHiddenChanged() {
            root._buildParts();
        }
    }

    implicitHeight: _hasStation ? _cardHeight + _margin : 0
    height: implicitHeight

    StationTheme {
        id: theme
        width: 0
        height: 0
        station: PlayerController.current
    }

    Component {
        id: barComponent
        Item {
            anchors.fill: parent

            SoftShadow {
                anchors.fill: card
                visible: card.visible
                radius: 20
                blur: 10
                offsetY: 3
                color: Theme.alpha("#000000", 0.22)
            }

            T.AbstractButton {
                id: card
                objectName: "miniPlayerCard"
                x: root._margin
                width: root.width - 2 * root._margin
                height: root._cardHeight
                // Slides in from, and out to, one full height below its place.
                y: root._hasStation ? 0 : root._cardHeight + root._margin
                visible: root._hasStation || slide.running
                hoverEnabled: true
                Accessible.name: root._hasStation ? PlayerController.current.name : ""
                Accessible.role: Accessible.Button
                // The status and the song: a screen reader hears it change.
                Accessible.description: PlayerController.statusLine
                Keys.onReturnPressed: card.clicked()
                Keys.onEnterPressed: card.clicked()
                onClicked: root._buildSheet().open()
                Behavior on y { NumberAnimation { id: slide; duration: 300; easing.type: Easing.OutCubic } }

                background: Rectangle {
                    radius: 20
                    color: root.scheme.secondaryContainer
                    StateLayer {
                        ringColor: root.scheme.secondary
                        radius: 20
                        tint: root.scheme.onSecondaryContainer
                        hovered: card.hovered
                        pressed: card.pressed
                        focused: card.visualFocus
                        pressPoint: Qt.point(card.pressX, card.pressY)
                    }
                }

                contentItem: Item {
                    StationLogo {
                        id: logo
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        station: PlayerController.current
                        size: 48
                        cornerRadius: 14
                        scheme: root.scheme
                    }
                    Column {
                        anchors.left: logo.right
                        anchors.leftMargin: 12
                        anchors.right: trailing.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        AppText {
                            objectName: "miniName"
                            width: parent.width
                            role: "titleMedium"
                            weight: Font.Bold
                            maximumLineCount: 1
                            text: root._hasStation ? PlayerController.current.name : ""
                            mayElide: true
                            color: root.scheme.onSecondaryContainer
                        }
                        AppText {
                            objectName: "miniStatus"
                            width: parent.width
                            role: "bodyMedium"
                            maximumLineCount: 1
                            text: PlayerController.statusLine
                            mayElide: true
                            color: PlayerController.status === PlayerController.Error ? root.scheme.error
                                                                       : Theme.alpha(root.scheme.onSecondaryContainer, 0.75)
                        }
                    }
                    Row {
                        id: trailing
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        EqualizerIcon {
                            objectName: "miniEqualizer"
                            visible: PlayerController.active
                            anchors.verticalCenter: parent.verticalCenter
                            size: 18
                            bars: 3
                            animating: PlayerController.status === PlayerController.Playing
                            scheme: root.scheme
                        }
                        Item { visible: PlayerController.active; width: 4; height: 1 }
                        MuteButton {
                            objectName: "miniMute"
                            anchors.verticalCenter: parent.verticalCenter
                            size: 24
                            scheme: root.scheme
                        }
                        PlayButton {
                            anchors.verticalCenter: parent.verticalCenter
                            size: 46
                            scheme: root.scheme
                            shortcutHint: "Διάστημα"
                        }
                    }
                }
            }
        }
    }
}
