import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: sheetComponent
        PlayerSheet {}
    }
    Component {
        id: viewComponent
        PlayerView {}
    }

    TestCase {
        name: "PlayerSheet"
        when: windowShown

        property var sheet: null

        function init() {
            if (PlayerController.muted)
                PlayerController.toggleMute();
            PlayerController.cancelSleepTimer();
            const station = FakeAudio.station("Μεγάλος");
            if (FavoritesController.isFavorite(station))
                FavoritesController.toggleFavorite(station);
            PlayerController.play(station);
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            sheet = createTemporaryObject(sheetComponent, testRoot);
            sheet.open();
            tryCompare(sheet, "opened", true);
        }
        function cleanup() {
            if (PlayerController.active)
                PlayerController.toggle();
            FakeAudio.advance(1000);
        }
        // Colour animations may land a rounding step away from their target.
        function near(a, b) {
            const d = 1.5 / 255;
            return Math.abs(a.r - b.r) < d && Math.abs(a.g - b.g) < d && Math.abs(a.b - b.b) < d
                && Math.abs(a.a - b.a) < d;
        }
        function child(name) {
            return findChild(sheet.contentItem, name);
        }

        function test_format_data() {
            return [
                { tag: "under ten minutes", ms: (9 * 60 + 5) * 1000, text: "9:05" },
                { tag: "last second of the hour", ms: (59 * 60 + 59) * 1000, text: "59:59" },
                { tag: "ninety minutes", ms: 90 * 60 * 1000, text: "1:30:00" },
                { tag: "fraction under ninety minutes is cut", ms: 90 * 60 * 1000 - 1, text: "1:29:59" },
                { tag: "zero", ms: 0, text: "0:00" },
                { tag: "padded minutes past an hour", ms: (3600 + 7 * 60 + 3) * 1000, text: "1:07:03" }
            ];
        }
        function test_format(data) {
            compare(Countdown.format(data.ms), data.text);
        }

        function test_logoSize_data() {
            return [
                { tag: "narrow window", width: 250, size: 160 },
                { tag: "at the lower edge", width: 258.0645, size: 160 },
                { tag: "between", width: 400, size: 248 },
                { tag: "at the upper edge", width: 483.871, size: 300 },
                { tag: "wide window", width: 600, size: 300 }
            ];
        }
        function test_logoSize(data) {
            const view = createTemporaryObject(viewComponent, testRoot, { width: data.width, windowWidth: data.width });
            fuzzyCompare(view.logoSize, data.size, 0.01);
            fuzzyCompare(findChild(view, "playerLogo").size, data.size, 0.01);
            fuzzyCompare(findChild(view, "playerEqualizer").width, 0.71 * data.size, 0.01);
        }

        function test_sleepCountdownTicks() {
            const pill = child("sleepPill");
            const text = child("sleepPillText");
            compare(pill.opacity, 0);
            compare(child("sleepAction").iconName, "");
            verify(findChild(child("sleepAction"), "sleepIdleIcon").visible);
            compare(text.text, "");
            mouseClick(child("sleepAction"));
            const picker = findChild(sheet, "sleepTimerPicker");
            tryCompare(picker, "opened", true);
            verify(!findChild(picker.contentItem, "sleepCancel").visible);
            mouseClick(findChild(picker.contentItem, "sleepChip90"));
            tryCompare(picker, "visible", false);
            compare(child("sleepAction").iconName, "bedtime");
            compare(child("sleepAction").iconColor, sheet.scheme.primary);
            verify(!findChild(child("sleepAction"), "sleepIdleIcon").visible);
            // Each tick lands on a whole second; just after the first, less than 90 minutes are left.
            FakeAudio.advance(1001);
            compare(text.text, "Σβήνει σε 1:29:59");
            FakeAudio.advance(1000);
            compare(text.text, "Σβήνει σε 1:29:58");
            tryCompare(pill, "opacity", 1);

            // The picker now offers to cancel; 30 replaces the running 90.
            mouseClick(child("sleepAction"));
            tryCompare(picker, "opened", true);
            verify(findChild(picker.contentItem, "sleepCancel").visible);
            mouseClick(findChild(picker.contentItem, "sleepChip30"));
            tryCompare(picker, "visible", false);
            FakeAudio.advance(1000);
            compare(text.text, "Σβήνει σε 29:59");

            mouseClick(child("sleepAction"));
            tryCompare(picker, "opened", true);
            mouseClick(findChild(picker.contentItem, "sleepCancel"));
            tryCompare(picker, "visible", false);
            compare(PlayerController.sleepRemaining, -1);
            compare(text.text, "");
            tryCompare(pill, "opacity", 0);
            // No timer: the outlined moon alone, not a filled glyph of the icon font.
            compare(child("sleepAction").iconName, "");
            verify(findChild(child("sleepAction"), "sleepIdleIcon").visible);
        }

        function test_songLineLiveBadgeAndEqualizer() {
            const line = child("songLine");
            const note = child("songNote");
            const live = child("liveText");
            const eq = child("playerEqualizer");
            compare(line.text, "");
            tryVerify(() => near(live.color, Qt.color("#e53935")));
            verify(eq.animating);
            tryCompare(eq, "opacity", 1);

            FakeAudio.sendTitle("Τραγούδι της νύχτας");
            tryCompare(line, "text", "Τραγούδι της νύχτας");
            verify(note.visible);
            compare(child("songText").color, sheet.scheme.onSurface);

            PlayerController.toggleMute();
            tryCompare(line, "text", "Σε σίγαση");
            verify(note.visible);
            PlayerController.toggleMute();

            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            // Stopped with the song gone: the box keeps its height, the line is empty.
            tryCompare(line, "text", "");
            compare(child("songBox").height, 52);
            tryVerify(() => near(live.color, sheet.scheme.outline));
            tryCompare(eq, "opacity", 0);

            PlayerController.toggle();
            tryCompare(line, "text", "Σύνδεση…");
            verify(!note.visible);
            verify(!eq.animating);
            tryCompare(eq, "opacity", 1);
        }

        function test_errorLineWithoutNote() {
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            PlayerController.play(FakeAudio.station("Χαλασμένος"));
            for (let i = 0; i < 200 && PlayerController.status !== PlayerController.Error; ++i) {
                if (FakeAudio.hasPendingLoad())
                    FakeAudio.failLoad();
                else
                    FakeAudio.advance(500);
                wait(0);
            }
            compare(PlayerController.status, PlayerController.Error);
            tryCompare(child("songLine"), "text", "Δεν ήταν δυνατή η σύνδεση με τον σταθμό");
            verify(!child("songNote").visible);
            compare(child("songText").color, sheet.scheme.error);
        }

        function test_favoriteAndMuteActions() {
            const favorite = child("favoriteAction");
            compare(favorite.toolTip, "Προσθήκη στα αγαπημένα");
            compare(favorite.iconName, "star_border");
            mouseClick(favorite);
            tryCompare(favorite, "toolTip", "Αφαίρεση από αγαπημένα");
            compare(favorite.iconName, "star");
            compare(favorite.iconColor, Qt.color("#ffb300"));
            verify(FavoritesController.isFavorite(PlayerController.current));
            compare(PlayerController.status, PlayerController.Playing);

            const mute = child("muteRoundAction");
            compare(mute.toolTip, "Σίγαση (Ctrl+M)");
            mouseClick(mute);
            tryCompare(PlayerController, "muted", true);
            compare(mute.toolTip, "Επαναφορά ήχου (Ctrl+M)");
            compare(mute.iconName, "volume_off");
            compare(mute.iconColor, sheet.scheme.error);
            // Shown in every status, unlike the mini player's mute button.
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            verify(mute.visible);
        }

        // Over the mute action the volume panel opens, and the tooltip sits above it, not under.
        function test_muteToolTipClearsTheVolumePanel() {
            const action = child("muteRoundAction");
            const panel = findChild(child("muteAction"), "volumePanel");
            mouseMove(action, action.width / 2, action.height / 2);
            tryCompare(panel, "opened", true);
            // Built on the first hover.
            tryVerify(() => findChild(action, "toolTip") !== null);
            const tip = findChild(action, "toolTip");
            tryCompare(tip, "opened", true);
            const tipBox = tip.contentItem.mapToItem(null, 0, 0, tip.contentItem.width, tip.contentItem.height);
            const tipBottom = tip.background.mapToItem(null, 0, tip.background.height).y;
            const panelTop = panel.background.mapToItem(null, 0, 0).y;
            verify(tipBottom <= panelTop, "tooltip bottom " + tipBottom + " above the panel's top " + panelTop);
            verify(tipBox.y >= 0);
            mouseMove(testRoot, 5, 5);
        }

        // A press on the sleep action hides its tooltip; it does not come back when the picker
        // closes with the pointer elsewhere.
        function test_sleepToolTipGoesWithThePress() {
            const action = child("sleepAction");
            mouseMove(action, action.width / 2, action.height / 2);
            tryVerify(() => findChild(action, "toolTip") !== null);
            const tip = findChild(action, "toolTip");
            tryCompare(tip, "opened", true);
            mouseClick(action);
            const picker = findChild(sheet, "sleepTimerPicker");
            tryCompare(picker, "opened", true);
            verify(!tip.visible);
            mouseClick(findChild(picker.contentItem, "sleepChip30"));
            tryCompare(picker, "visible", false);
            wait(200);
            verify(!tip.visible, "the tooltip stays away after the picker closed");
        }

        function test_closeButtonClosesAndPlaybackGoesOn() {
            mouseClick(child("closeButton"));
            tryCompare(sheet, "visible", false);
            compare(PlayerController.status, PlayerController.Playing);
        }
    }
}
