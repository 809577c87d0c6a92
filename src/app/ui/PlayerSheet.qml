pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The full player: a sheet as tall as the window allows, in the current station's colours.
BottomSheet {
    id: root

    readonly property alias stationTheme: theme
    property alias view: playerView

    fullHeight: true
    showHandle: false
    scheme: theme.scheme

    StationTheme {
        id: theme
        width: 0
        height: 0
        station: PlayerController.current
    }

    background: Item {
        clip: true
        // The bottom corners lie below the window's edge: only the top ones are rounded.
        Rectangle {
            width: parent.width
            height: parent.height + 28
            radius: 28
            gradient: Gradient {
                GradientStop { position: 0; color: root.scheme.primaryContainer }
                GradientStop { position: 0.75 * (root.height / (root.height + 28)); color: root.scheme.surface }
                GradientStop { position: 1; color: root.scheme.surface }
            }
        }
    }

    PlayerView {
        id: playerView
        objectName: "playerView"
        width: root.width
        visible: PlayerController.hasCurrent
        scheme: root.scheme
        windowWidth: root.parent ? root.parent.width : 460
        onCloseRequested: root.close()
        onSleepTimerRequested: picker.open()
    }

    SleepTimerPicker {
        id: picker
        objectName: "sleepTimerPicker"
        scheme: root.scheme
    }
}
