import QtQuick
import Brizolet

// The home screen with the mini player connecting, playing a song, muted, and after giving up.
BrizoletApp {
    id: app

    readonly property var shots: ["mini-connecting", "mini-playing", "mini-muted", "mini-error"]

    function station() {
        const list = StationsController.curated;
        for (let i = 0; i < list.count; ++i) {
            if (list.get(i).logoAsset.indexOf("kosmos") >= 0)
                return list.get(i);
        }
        return list.get(0);
    }

    function prepare(shot) {
        if (PlayerController.muted)
            PlayerController.toggleMute();
        if (PlayerController.status !== PlayerController.Stopped)
            PlayerController.toggle();
        if (shot === "mini-error") {
            PlayerController.play(FakeAudio.station("Ράδιο Σιωπή"));
            for (let i = 0; i < 200 && PlayerController.status !== PlayerController.Error; ++i) {
                if (FakeAudio.hasPendingLoad())
                    FakeAudio.failLoad();
                else
                    FakeAudio.advance(500);
            }
            return 900;
        }
        PlayerController.play(app.station());
        if (shot !== "mini-connecting") {
            FakeAudio.completeLoad();
            FakeAudio.sendTitle("Nina Simone - Feeling Good");
        }
        if (shot === "mini-muted")
            PlayerController.toggleMute();
        return 900;
    }
}
