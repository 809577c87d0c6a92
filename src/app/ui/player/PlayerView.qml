pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The full player's content: LIVE badge, the logo large, the equalizer, name, subtitle, the song
// line, the four controls and the sleep countdown.
Column {
    id: root

    property colorScheme scheme: Theme.scheme
    property real windowWidth: 460
    readonly property real logoSize: Countdown.logoSize(windowWidth)
    readonly property bool hasStation: PlayerController.hasCurrent
    readonly property int status: PlayerController.status
    readonly property bool favorite: hasStation && _listed(FavoritesController.ids, PlayerController.current.id)
    // The tools know the list only by its C++ type, without the array methods it has in QML.
    function _listed(ids, id) { return ids.indexOf(id) >= 0; }
    readonly property bool sleeping: Countdown.remainingMs(PlayerController) >= 0

    signal closeRequested
    signal sleepTimerRequested

    spacing: 12
    bottomPadding: 24

    Item {
        width: root.width
        height: 56
        IconButton {
            objectName: "closeButton"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            scheme: root.scheme
            iconName: "keyboard_arrow_down"
            iconSize: 32
            iconColor: root.scheme.onSurface
            toolTip: "Κλείσιμο"
            shortcutHint: "Esc"
            onClicked: root.closeRequested()
        }
        LiveBadge {
            objectName: "liveBadge"
            anchors.centerIn: parent
            scheme: root.scheme
            live: root.status === PlayerController.Playing
        }
    }

    Item {
        width: root.width
        height: root.logoSize + 8
        SoftShadow {
            anchors.fill: logo
            radius: 36
            blur: 32
            offsetY: 12
            color: Theme.alpha(root.scheme.primary, 0.35)
        }
        StationLogo {
            id: logo
            objectName: "playerLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            station: PlayerController.current
            size: root.logoSize
            cornerRadius: 36
            scheme: root.scheme
        }
    }

    EqualizerIcon {
        objectName: "playerEqualizer"
        anchors.horizontalCenter: parent.horizontalCenter
        size: 36
        barsWidth: 0.71 * root.logoSize
        bars: 20
        scheme: root.scheme
        animating: root.status === PlayerController.Playing
        opacity: PlayerController.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
    }

    AppText {
        objectName: "playerName"
        x: 24
        width: root.width - 48
        role: "headlineSmall"
        weight: Font.ExtraBold
        text: root.hasStation ? PlayerController.current.name : ""
        mayElide: true
        color: root.scheme.onSurface
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }

    AppText {
        objectName: "playerSubtitle"
        x: 24
        width: root.width - 48
        role: "bodyLarge"
        text: root.hasStation ? PlayerController.current.subtitle : ""
        mayElide: true
        color: root.scheme.onSurfaceVariant
        horizontalAlignment: Text.AlignHCenter
    }

    // Fixed height: the layout stays put when the line comes and goes.
    Item {
        id: songBox
        objectName: "songBox"
        x: 24
        width: root.width - 48
        height: 52

        readonly property bool hasSong: PlayerController.song.length > 0
        readonly property string lineText: hasSong || root.status === PlayerController.Error || root.status === PlayerController.Connecting
                                            ? PlayerController.statusLine : ""
        readonly property bool note: hasSong && root.status !== PlayerController.Error
        readonly property string key: root.status + "\n" + PlayerController.song

        onKeyChanged: {
            previous.text = current.text;
            previous.showNote = current.showNote;
            previous.isError = current.isError;
            crossFade.restart();
        }

        SongLine {
            id: previous
            anchors.fill: parent
            scheme: root.scheme
            opacity: 0
            // Only fades the last line out: a screen reader reads the current one.
            Accessible.ignored: true
        }
        SongLine {
            id: current
            objectName: "songLine"
            anchors.fill: parent
            scheme: root.scheme
            text: songBox.lineText
            showNote: songBox.note
            isError: root.status === PlayerController.Error
        }
        ParallelAnimation {
            id: crossFade
            NumberAnimation { target: previous; property: "opacity"; from: 1; to: 0; duration: 300 }
            NumberAnimation { target: current; property: "opacity"; from: 0; to: 1; duration: 300 }
        }
    }

    Item {
        id: controls
        width: root.width
        height: 88
        readonly property real gap: (width - favoriteAction.width - play.width - sleepAction.width
                                     - (muteAction.visible ? muteAction.width : 0))
                                    / (muteAction.visible ? 5 : 4)

        RoundAction {
            id: favoriteAction
            objectName: "favoriteAction"
            x: controls.gap
            anchors.verticalCenter: parent.verticalCenter
            scheme: root.scheme
            iconName: root.favorite ? "star" : "star_border"
            tint: root.favorite ? "#ffb300" : "transparent"
            toolTip: root.favorite ? "Αφαίρεση από αγαπημένα" : "Προσθήκη στα αγαπημένα"
            Accessible.checkable: true
            Accessible.checked: root.favorite
            onClicked: if (root.hasStation) FavoritesController.toggleFavorite(PlayerController.current)
        }
        PlayButton {
            id: play
            x: favoriteAction.x + favoriteAction.width + controls.gap
            anchors.verticalCenter: parent.verticalCenter
            size: 88
            scheme: root.scheme
        }
        RoundAction {
            id: sleepAction
            objectName: "sleepAction"
            x: play.x + play.width + controls.gap
            anchors.verticalCenter: parent.verticalCenter
            scheme: root.scheme
            // Filled while a timer runs; outlined when none is set.
            iconName: root.sleeping ? "bedtime" : ""
            tint: root.sleeping ? root.scheme.primary : "transparent"
            toolTip: "Χρονοδιακόπτης ύπνου"
            onClicked: root.sleepTimerRequested()
            OutlinedMoon {
                objectName: "sleepIdleIcon"
                visible: !root.sleeping
                anchors.centerIn: parent
                size: sleepAction.iconSize
                color: sleepAction.iconColor
            }
        }
        VolumePopup {
            id: muteAction
            objectName: "muteAction"
            visible: PlayerController.supportsMute
            x: sleepAction.x + sleepAction.width + controls.gap
            anchors.verticalCenter: parent.verticalCenter
            scheme: root.scheme
            RoundAction {
                objectName: "muteRoundAction"
                scheme: root.scheme
                iconName: Playback.volumeIcon(PlayerController)
                tint: PlayerController.muted ? root.scheme.error : "transparent"
                toolTip: PlayerController.muted ? "Επαναφορά ήχου (Ctrl+M)" : "Σίγαση (Ctrl+M)"
                toolTipLift: muteAction.coverHeight
                onClicked: PlayerController.toggleMute()
            }
        }
    }

    // Keeps its space when hidden.
    Item {
        width: root.width
        height: 36
        Rectangle {
            objectName: "sleepPill"
            anchors.centerIn: parent
            width: pillText.implicitWidth + 32
            height: 36
            radius: height / 2
            color: root.scheme.secondaryContainer
            opacity: root.sleeping ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            AppText {
                id: pillText
                objectName: "sleepPillText"
                anchors.centerIn: parent
                role: "labelLarge"
                text: root.sleeping ? "Σβήνει σε " + Countdown.format(Countdown.remainingMs(PlayerController)) : ""
                color: root.scheme.onSecondaryContainer
            }
        }
    }
}
