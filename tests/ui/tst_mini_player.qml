import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: miniComponent
        MiniPlayer { y: 700; width: 460 }
    }

    TestCase {
        name: "MiniPlayer"
        when: windowShown

        function init() {
            if (PlayerController.muted)
                PlayerController.toggleMute();
        }
        function cleanup() {
            if (PlayerController.hasCurrent && PlayerController.active)
                PlayerController.toggle();
            FakeAudio.advance(1000);
        }

        function failUntilError() {
            for (let i = 0; i < 200 && PlayerController.status !== PlayerController.Error; ++i) {
                if (FakeAudio.hasPendingLoad())
                    FakeAudio.failLoad();
                else
                    FakeAudio.advance(500);
                wait(0);
            }
            compare(PlayerController.status, PlayerController.Error);
        }

        // Runs first: nothing has been played in this file's fresh player.
        function test_1_withoutAStationThereIsNoBar() {
            const mini = createTemporaryObject(miniComponent, testRoot);
            verify(!PlayerController.hasCurrent);
            compare(mini.height, 0);
            verify(!findChild(mini, "miniPlayerCard").visible);
        }

        function test_2_connectingPlayingMutedAndError() {
            const mini = createTemporaryObject(miniComponent, testRoot);
            const status = findChild(mini, "miniStatus");
            const eq = findChild(mini, "miniEqualizer");
            const mute = findChild(mini, "miniMute");
            const play = findChild(mini, "playButton");

            PlayerController.play(FakeAudio.station("Μικρός"));
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            compare(mini.height, 84);
            compare(findChild(mini, "miniName").text, "Μικρός");
            compare(status.text, "Σύνδεση…");
            verify(eq.visible && !eq.animating);
            verify(mute.visible);
            compare(play.iconName, "stop");
            verify(findChild(mini, "connectingRing").visible);

            FakeAudio.completeLoad();
            FakeAudio.sendTitle("Καλλιτέχνης - Τραγούδι");
            tryCompare(status, "text", "Καλλιτέχνης - Τραγούδι");
            verify(eq.animating);
            compare(String(status.color), String(Theme.alpha(mini.scheme.onSecondaryContainer, 0.75)));

            PlayerController.toggleMute();
            tryCompare(status, "text", "Σε σίγαση");

            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            verify(!eq.visible && !mute.visible);
            PlayerController.play(FakeAudio.station("Μικρός"));
            failUntilError();
            compare(status.text, "Δεν ήταν δυνατή η σύνδεση με τον σταθμό");
            compare(status.color, mini.scheme.error);
            verify(!eq.visible && !mute.visible);
            compare(play.iconName, "play_arrow");
        }

        function test_3_tapOpensThePlayerSheetButtonsDoNot() {
            const mini = createTemporaryObject(miniComponent, testRoot);
            PlayerController.play(FakeAudio.station("Ανοίγει"));
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            const card = findChild(mini, "miniPlayerCard");
            tryCompare(card, "y", 0);
            mouseClick(findChild(mini, "playButton"));
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            verify(!mini.sheet.visible);
            mouseClick(card, 120, card.height / 2);
            tryCompare(mini.sheet, "opened", true);
            compare(findChild(mini.sheet.contentItem, "playerName").text, "Ανοίγει");
            mini.sheet.close();
            tryCompare(mini.sheet, "visible", false);
        }

        function test_4_takesTheStationColours() {
            const mini = createTemporaryObject(miniComponent, testRoot);
            const station = FakeAudio.station("Χρώματα");
            PlayerController.play(station);
            const expected = ColorSchemes.tonalSpot(StationLogos.fallbackColor(station), Theme.scheme.dark);
            tryCompare(mini.scheme, "secondaryContainer", expected.secondaryContainer, 2000);
        }
    }
}
