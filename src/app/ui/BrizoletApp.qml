pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The root element: themes the whole window from the theme controller, holds the page stack with
// the home screen, and owns the window-wide shortcuts: Ctrl+M, Space and Ctrl+Q.
FocusScope {
    id: root

    focus: true

    Rectangle {
        anchors.fill: parent
        color: Theme.scheme.surface
    }

    PageStack {
        id: pages
        objectName: "pages"
        anchors.fill: parent
        focus: true
        initialItem: HomeScreen {
            id: home
            focus: true
        }
    }

    // Opens a screen by name ("home", "theme", "sponsor"): a link into the app for whoever drives
    // it from outside, such as the screenshot renderer.
    function showScreen(name) {
        while (pages.depth > 1)
            pages.pop(null, T.StackView.Immediate);
        home.closeSheets();
        if (name === "theme")
            home.openThemeSheet();
        else if (name === "sponsor")
            pages.push(Qt.resolvedUrl("SponsorScreen.qml"), {}, T.StackView.Immediate);
    }

    // Changes that cannot reach the disk go on in memory; the listener hears of it once each time
    // they stop.
    function _tellIfNotSaving() {
        if (!SavingStatus.saving)
            Snack.show(SavingStatus.notSavedText);
    }
    Connections {
        target: SavingStatus
        function onSavingChanged() {
            root._tellIfNotSaving();
        }
    }
    Component.onCompleted: _tellIfNotSaving()

    Connections {
        target: Navigation
        function onPushRequested(page, properties) {
            pages.push(page, properties);
        }
        function onPopRequested() {
            if (pages.depth > 1)
                pages.pop();
        }
    }

    // Ctrl+M anywhere in the window before any click; open sheets carry their own.
    MuteShortcut {}

    // Space plays or stops the station when nothing with the focus takes the key itself: a text
    // field types it, a button or a chip is pressed by it.
    Keys.onSpacePressed: event => {
        event.accepted = PlayerController.hasCurrent;
        if (PlayerController.hasCurrent && !event.isAutoRepeat)
            PlayerController.toggle();
    }

    Shortcut {
        sequences: ["Ctrl+Q"]
        onActivated: Qt.quit()
    }
}
