import QtQuick
import Brizolet

// The custom station sheet over the stations tab, as opened from the empty state, and after a
// save with an address it does not take.
Item {
    id: scene

    readonly property var shots: ["custom-station", "custom-station-error"]
    property var sheet: null

    function prepare(shot) {
        home.currentTab = 1;
        home.stationsTab.searchField.text = "xyz";
        StationsController.setShowAll(false);
        if (!sheet) {
            sheet = home.stationsTab.openCustomStationSheet();
            sheet.destroyOnClose = false;
        }
        if (shot === "custom-station") {
            sheet.nameField.text = "";
            sheet.urlField.text = "";
            sheet.nameField.errorText = "";
            sheet.urlField.errorText = "";
        } else {
            sheet.nameField.text = "Ράδιο Γειτονιά";
            sheet.urlField.text = "ftp://radio.example.gr/live";
            sheet._save();
        }
        return 900;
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
