import QtQuick
import Brizolet

// The full player over the home screen: playing a song, and with a sleep timer running.
Item {
    id: scene

    readonly property var shots: ["player-sheet", "player-sheet-sleep"]

    BrizoletApp {
        anchors.fill: parent
    }
    PlayerSheet {
        id: sheet
    }

    function station() {
        const list = StationsController.curated;
        for (let i = 0; i < list.count; ++i) {
            if (list.get(i).logoAsset.indexOf("kosmos") >= 0)
                return list.get(i);
        }
        return list.get(0);
    }

    function prepare(shot) {
        if (!PlayerController.hasCurrent) {
            PlayerController.play(scene.station());
            FakeAudio.completeLoad();
            FakeAudio.sendTitle("Nina Simone - Feeling Good");
        }
        if (shot === "player-sheet-sleep") {
            PlayerController.setSleepTimer(90);
            FakeAudio.advance(1000 * (60 * 12 + 25));
        } else {
            PlayerController.cancelSleepTimer();
        }
        sheet.open();
        return 1000;
    }
}
