import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: sheetComponent
        CustomStationSheet {
            destroyOnClose: false
        }
    }

    TestCase {
        name: "CustomStationSheet"
        when: windowShown

        readonly property string urlError: "Γράψε μια διεύθυνση που ξεκινά με http:// ή https://"
        readonly property string nameError: "Δώσε ένα όνομα στον σταθμό"

        function init() {
            FavoritesController.setFavorites([]);
            FakePlaylists.setAnswer("/list.pls", "[playlist]\nNumberOfEntries=1\nFile1=http://127.0.0.1:9/from-pls\n");
            FakePlaylists.setAnswer("/list.M3U", "#EXTM3U\n#EXTINF:-1,Test\nhttp://127.0.0.1:9/from-m3u\n");
            FakePlaylists.setAnswer("/empty.pls", "[playlist]\nNumberOfEntries=0\n");
            FakePlaylists.setAnswer("/slow.pls", "File1=http://127.0.0.1:9/slow\n", 600);
            // Something else plays, so that playing the saved station is seen.
            PlayerController.play(FakeAudio.station("Άλλος"));
        }

        function openSheet(properties) {
            const sheet = createTemporaryObject(sheetComponent, testRoot, properties || {});
            sheet.open();
            tryCompare(sheet, "opened", true);
            return sheet;
        }

        function fill(sheet, name, url) {
            sheet.nameField.text = name;
            sheet.urlField.text = url;
        }

        function lastFavorite() {
            const favorites = FavoritesController.favorites;
            return favorites.get(favorites.count - 1);
        }

        function test_validationTexts_data() {
            return [
                { tag: "empty name", name: "", url: "http://radio.example/live", nameError: true, urlError: false },
                { tag: "blank name", name: "   ", url: "http://radio.example/live", nameError: true, urlError: false },
                { tag: "ftp", name: "Α", url: "ftp://radio.example/live", nameError: false, urlError: true },
                { tag: "no scheme", name: "Α", url: "radio.example/live", nameError: false, urlError: true },
                { tag: "http without host", name: "Α", url: "http:///live", nameError: false, urlError: true },
                { tag: "both empty", name: "", url: "", nameError: true, urlError: true },
            ];
        }

        function test_validationTexts(data) {
            const sheet = openSheet();
            fill(sheet, data.name, data.url);
            // Nothing is checked while typing.
            compare(sheet.nameField.errorText, "");
            compare(sheet.urlField.errorText, "");
            mouseClick(sheet.saveButton);
            compare(sheet.nameField.errorText, data.nameError ? nameError : "");
            compare(sheet.urlField.errorText, data.urlError ? urlError : "");
            verify(findChild(sheet.urlField, "errorText").visible === data.urlError);
            // A rejected form saves nothing and stays open.
            verify(!sheet.busy);
            verify(sheet.opened);
            compare(FavoritesController.favorites.count, 0);
        }

        function test_addResolvesAndPlays_data() {
            return [
                { tag: "pls", path: "/list.pls", stored: "http://127.0.0.1:9/from-pls", downloads: 1 },
                { tag: "m3u in capitals", path: "/list.M3U", stored: "http://127.0.0.1:9/from-m3u", downloads: 1 },
                { tag: "playlist without streams", path: "/empty.pls", stored: "", downloads: 1 },
                { tag: "playlist not found", path: "/gone.m3u", stored: "", downloads: 1 },
                { tag: "m3u8 is not downloaded", path: "/live.m3u8", stored: "", downloads: 0 },
                { tag: "plain stream", path: "/live.mp3", stored: "", downloads: 0 },
            ];
        }

        function test_addResolvesAndPlays(data) {
            const sheet = openSheet();
            compare(findChild(sheet.contentItem, "browseAllHint").visible, false);
            verify(sheet.nameField.input.activeFocus);
            const url = FakePlaylists.url(data.path);
            const before = FakePlaylists.requestCount(data.path);
            fill(sheet, "  Δικό μου  ", "  " + url + " ");
            mouseClick(sheet.saveButton);
            verify(sheet.busy);
            verify(!sheet.saveButton.enabled);
            tryCompare(sheet, "opened", false, 5000);

            compare(FavoritesController.favorites.count, 1);
            const station = lastFavorite();
            compare(station.name, "Δικό μου");
            compare(station.streamUrl, data.stored || url);
            verify(station.isCustom);
            compare(FakePlaylists.requestCount(data.path) - before, data.downloads);
            compare(PlayerController.current.id, station.id);
        }

        function test_secondPressWhileBusyDoesNothing() {
            const sheet = openSheet();
            const downloads = FakePlaylists.requestCount("/slow.pls");
            fill(sheet, "Αργός", FakePlaylists.url("/slow.pls"));
            mouseClick(sheet.saveButton);
            mouseClick(sheet.saveButton);
            sheet.urlField.forceInputFocus();
            keyClick(Qt.Key_Return);
            tryCompare(sheet, "opened", false, 5000);
            wait(200);
            compare(FavoritesController.favorites.count, 1);
            compare(FakePlaylists.requestCount("/slow.pls") - downloads, 1);
        }

        function test_submittingTheAddressSaves() {
            const sheet = openSheet();
            sheet.nameField.text = "Με Enter";
            sheet.urlField.forceInputFocus();
            sheet.urlField.text = "http://127.0.0.1:9/enter";
            keyClick(Qt.Key_Return);
            tryCompare(sheet, "opened", false, 5000);
            compare(lastFavorite().streamUrl, "http://127.0.0.1:9/enter");
        }

        function test_dismissWhileResolvingStillStores() {
            const sheet = openSheet();
            fill(sheet, "Αργός", FakePlaylists.url("/slow.pls"));
            mouseClick(sheet.saveButton);
            sheet.close();
            tryCompare(sheet, "visible", false);
            tryCompare(FavoritesController.favorites, "count", 1, 5000);
            compare(lastFavorite().streamUrl, "http://127.0.0.1:9/slow");
            // Neither played nor reopened.
            compare(PlayerController.current.name, "Άλλος");
            verify(!sheet.visible);
        }

        function addThree() {
            FavoritesController.toggleFavorite(StationsController.curated.get(0));
            FavoritesController.addCustom(FakeAudio.station("Δικός"));
            FavoritesController.toggleFavorite(StationsController.curated.get(1));
            const custom = FavoritesController.favorites.get(1);
            return custom;
        }

        function test_editKeepsIdAndPlace_data() {
            return [
                { tag: "not the current station: not played", current: false, stopped: false },
                { tag: "current station: played with the new address", current: true, stopped: false },
                { tag: "current station, stopped: played too", current: true, stopped: true },
            ];
        }

        function test_editKeepsIdAndPlace(data) {
            const custom = addThree();
            if (data.current) {
                PlayerController.play(custom);
                if (data.stopped)
                    PlayerController.toggle();
            }
            const sheet = openSheet({ editing: custom });
            compare(findChild(sheet.contentItem, "browseAllHint").visible, false);
            compare(sheet.nameField.text, custom.name);
            compare(sheet.urlField.text, custom.streamUrl);
            verify(!sheet.nameField.input.activeFocus);
            fill(sheet, "Νέο όνομα", "http://127.0.0.1:9/new");
            mouseClick(sheet.saveButton);
            tryCompare(sheet, "opened", false, 5000);

            compare(FavoritesController.favorites.count, 3);
            const edited = FavoritesController.favorites.get(1);
            compare(edited.id, custom.id);
            compare(edited.name, "Νέο όνομα");
            compare(edited.streamUrl, "http://127.0.0.1:9/new");
            if (data.current) {
                compare(PlayerController.current.streamUrl, "http://127.0.0.1:9/new");
                verify(PlayerController.status === PlayerController.Connecting || PlayerController.status === PlayerController.Playing,
                       PlayerController.status);
            } else {
                compare(PlayerController.current.name, "Άλλος");
            }
        }

        function test_browseAllHint() {
            let ran = 0;
            const sheet = openSheet({ browseAll: () => ++ran });
            const hint = findChild(sheet.contentItem, "browseAllHint");
            verify(hint.visible);
            mouseClick(hint);
            compare(ran, 1);
            verify(!sheet.opened);
            // Never offered while editing.
            const editSheet = openSheet({ editing: FakeAudio.station("Δικός"), browseAll: () => ++ran });
            verify(!findChild(editSheet.contentItem, "browseAllHint").visible);
        }

        function test_titles() {
            const add = openSheet();
            verify(findChild(add.contentItem, "sheetTitle").text === "Δικός σου σταθμός");
            add.close();
            const edit = openSheet({ editing: FakeAudio.station("Δικός") });
            verify(findChild(edit.contentItem, "sheetTitle").text === "Επεξεργασία σταθμού");
        }
    }
}
