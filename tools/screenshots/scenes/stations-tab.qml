import QtQuick
import Brizolet

// The stations tab: loaded with the all-stations switch on, the directory's error state, and
// the empty state of a search without a match.
Item {
    id: scene

    readonly property var shots: ["stations-loaded", "stations-error", "stations-empty"]

    function prepare(shot) {
        const tab = home.stationsTab;
        home.currentTab = 1;
        tab.searchField.focus = false;
        if (shot === "stations-loaded") {
            FakeDirectory.setStations(40);
            tab.searchField.text = "radio";
            StationsController.setShowAll(true);
            StationsController.requestLoadAll(true);
        } else if (shot === "stations-error") {
            FakeDirectory.setFailing();
            tab.searchField.text = "sfera";
            StationsController.setShowAll(true);
            StationsController.requestLoadAll(true);
        } else {
            tab.searchField.text = "xyz";
            StationsController.setShowAll(false);
        }
        tab.list.contentY = tab.list.originY;
        settle.shot = shot;
        settle.restart();
        return 1800;
    }

    // Once the directory has answered: the loaded shot shows where the curated rows end and the
    // directory's begin, the error shot its retry button.
    Timer {
        id: settle
        property string shot
        interval: 1000
        onTriggered: {
            const list = home.stationsTab.list;
            if (shot === "stations-loaded")
                list.positionViewAtIndex(StationsController.curated.count - 2, ListView.Beginning);
            else if (shot === "stations-error")
                list.positionViewAtEnd();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.scheme.surface
    }
    HomeScreen {
        id: home
        anchors.fill: parent
    }
}
