import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 400

    Component {
        id: controlsComponent
        Item {
            width: 400
            height: 300
            property alias play: playButton
            property alias mute: muteButton
            PlayButton { id: playButton; x: 20; y: 200; size: 46 }
            MuteButton { id: muteButton; x: 200; y: 200; size: 24 }
        }
    }

    TestCase {
        name: "Playback"
        when: windowShown

        function cleanup() {
            if (PlayerController.status !== PlayerController.Stopped && PlayerController.hasCurrent)
                PlayerController.toggle();
            if (PlayerController.muted)
                PlayerController.toggleMute();
            PlayerController.setVolume(1);
            FakeAudio.advance(1000);
        }

        function startPlaying(name) {
            PlayerController.play(FakeAudio.station(name));
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
        }

        // The line under the station's name, from the controller's own state as it goes through
        // connecting, playing, a song, mute and a failure.
        function test_statusLine() {
            const station = FakeAudio.station("Δοκιμή");
            PlayerController.play(station);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            compare(PlayerController.statusLine, "Σύνδεση…");
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            compare(PlayerController.statusLine, station.subtitle);
            FakeAudio.sendTitle("Τραγούδι");
            tryCompare(PlayerController, "statusLine", "Τραγούδι");
            PlayerController.toggleMute();
            tryCompare(PlayerController, "statusLine", "Σε σίγαση");
            PlayerController.toggleMute();
            tryCompare(PlayerController, "statusLine", "Τραγούδι");
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            verify(!PlayerController.active);
            PlayerController.toggleMute();
            // Muted but stopped: the station's own line, not the mute.
            tryVerify(() => PlayerController.muted);
            verify(PlayerController.statusLine !== "Σε σίγαση");
            PlayerController.toggleMute();
            PlayerController.play(station);
            for (let i = 0; i < 200 && PlayerController.status !== PlayerController.Error; ++i) {
                if (FakeAudio.hasPendingLoad())
                    FakeAudio.failLoad();
                else
                    FakeAudio.advance(500);
                wait(0);
            }
            compare(PlayerController.status, PlayerController.Error);
            compare(PlayerController.statusLine, PlayerController.error.length > 0 ? PlayerController.error
                                                                                : "Σφάλμα αναπαραγωγής");
            verify(PlayerController.statusLine.length > 0);
        }

        function test_volumeIcon_data() {
            return [
                { tag: "muted", c: { muted: true, volume: 0.8 }, icon: "volume_off" },
                { tag: "zero", c: { muted: false, volume: 0 }, icon: "volume_mute" },
                { tag: "half", c: { muted: false, volume: 0.5 }, icon: "volume_up" },
                { tag: "low", c: { muted: false, volume: 0.49 }, icon: "volume_down" }
            ];
        }
        function test_volumeIcon(data) {
            compare(Playback.volumeIcon(data.c), data.icon);
        }

        function test_connectingShowsStopAndRingThatLetsClicksThrough() {
            const controls = createTemporaryObject(controlsComponent, testRoot);
            PlayerController.play(FakeAudio.station("Ένα"));
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            verify(controls.mute.visible);
            const button = findChild(controls.play, "playButton");
            compare(button.iconName, "stop");
            compare(button.toolTip, "Διακοπή");
            verify(findChild(controls.play, "connectingRing").visible);
            mouseClick(controls.play);
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            compare(button.iconName, "play_arrow");
            verify(!controls.mute.visible);
        }

        function test_wheelOnTheMuteButtonStepsTheVolume() {
            const controls = createTemporaryObject(controlsComponent, testRoot);
            startPlaying("Δύο");
            PlayerController.setVolume(0.42);
            mouseWheel(controls.mute, 10, 10, 0, -120);
            tryVerify(() => Math.abs(PlayerController.volume - 0.37) < 1e-9);
            PlayerController.setVolume(0.02);
            mouseWheel(controls.mute, 10, 10, 0, -120);
            tryCompare(PlayerController, "volume", 0);
            PlayerController.setVolume(0.6);
            PlayerController.toggleMute();
            tryCompare(PlayerController, "muted", true);
            mouseWheel(controls.mute, 10, 10, 0, 120);
            tryCompare(PlayerController, "muted", false);
            verify(Math.abs(PlayerController.volume - 0.05) < 1e-9);
        }

        function test_popupStaysWhileMovingIntoItAndClosesAfter300ms() {
            const controls = createTemporaryObject(controlsComponent, testRoot);
            startPlaying("Τρία");
            mouseMove(controls.mute, 10, 10);
            tryCompare(controls.mute, "panelOpen", true);
            // Leave the button and reach the panel within 300 ms: it stays.
            mouseMove(testRoot, 5, 5);
            wait(100);
            const panel = findChild(controls.mute, "volumePanel").contentItem;
            mouseMove(panel, panel.width / 2, panel.height / 2);
            wait(400);
            verify(controls.mute.panelOpen);
            // Leave both: it closes after 300 ms, not before.
            mouseMove(testRoot, 5, 5);
            wait(150);
            verify(controls.mute.panelOpen);
            tryCompare(controls.mute, "panelOpen", false, 1000);
        }

        function test_dragKeepsThePopupOpen() {
            const controls = createTemporaryObject(controlsComponent, testRoot);
            startPlaying("Τέσσερα");
            mouseMove(controls.mute, 10, 10);
            tryCompare(controls.mute, "panelOpen", true);
            const slider = findChild(controls.mute, "volumeSlider");
            mousePress(slider, slider.width / 2, slider.height / 2);
            mouseMove(slider, slider.width / 2, slider.height * 0.7);
            mouseMove(testRoot, 5, 5);
            wait(500);
            verify(controls.mute.panelOpen);
            mouseRelease(testRoot, 5, 5);
            wait(150);
            verify(controls.mute.panelOpen);
            tryCompare(controls.mute, "panelOpen", false, 1000);
        }

        function test_panelReadsTheRoundedLevel() {
            const controls = createTemporaryObject(controlsComponent, testRoot);
            startPlaying("Πέντε");
            PlayerController.setVolume(0.125);
            mouseMove(controls.mute, 10, 10);
            tryCompare(controls.mute, "panelOpen", true);
            const label = findChild(controls.mute, "volumeLabel");
            compare(label.text, "13");
            PlayerController.toggleMute();
            tryCompare(label, "text", "0");
        }
    }
}
