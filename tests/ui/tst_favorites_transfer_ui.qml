import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    SnackBarHost {
        id: snacks
        anchors.fill: parent
    }

    Component {
        id: hostComponent
        TransferHost {}
    }
    Component {
        id: scanComponent
        ScanQrScreen {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "FavoritesTransferUi"
        when: windowShown

        property var host: null

        function init() {
            FavoritesController.setFavorites([]);
            Snack.hide();
            host = createTemporaryObject(hostComponent, testRoot);
        }

        function curated(i) {
            return StationsController.curated.get(i);
        }
        function ids(list) {
            const out = [];
            for (let i = 0; i < list.length; ++i)
                out.push(list[i].id);
            return out;
        }
        function favoriteIds() {
            const out = [];
            for (let i = 0; i < FavoritesController.favorites.count; ++i)
                out.push(FavoritesController.favorites.get(i).id);
            return out;
        }
        function snackText() {
            return snacks._shown ? snacks._text : "";
        }
        // The file text for `stations`, written by the export flow.
        function fileOf(stations) {
            const before = FavoritesController.favorites.count;
            const kept = [];
            for (let i = 0; i < before; ++i)
                kept.push(FavoritesController.favorites.get(i));
            FavoritesController.setFavorites(stations);
            FavoritesTransferUi.exportFile(host);
            tryVerify(() => snackText().length > 0);
            Snack.hide();
            FavoritesController.setFavorites(kept);
            return FakeFileDialogs.savedText();
        }
        function openedSheet() {
            tryVerify(() => host.importSheet !== null && host.importSheet.opened, 3000);
            return host.importSheet;
        }
        function part(sheet, name) {
            return findChild(sheet.contentItem, name);
        }
        function importText(text) {
            FakeFileDialogs.answerText(text);
            FavoritesTransferUi.importFile(host);
            return openedSheet();
        }

        function test_exportReportsTheCount_data() {
            return [
                { tag: "five favorites", count: 5, answer: "", text: "Αποθηκεύτηκαν 5 σταθμοί" },
                { tag: "one favorite", count: 1, answer: "", text: "Αποθηκεύτηκε 1 σταθμός" },
                { tag: "write failed", count: 2, answer: "failure", text: "Η εξαγωγή δεν έγινε" },
                { tag: "cancelled", count: 2, answer: "cancel", text: "" },
            ];
        }
        function test_exportReportsTheCount(data) {
            const stations = [];
            for (let i = 0; i < data.count; ++i)
                stations.push(curated(i));
            FavoritesController.setFavorites(stations);
            if (data.answer === "failure")
                FakeFileDialogs.answerFailure();
            else if (data.answer === "cancel")
                FakeFileDialogs.answerCancel();
            FavoritesTransferUi.exportFile(host);
            if (data.text.length > 0) {
                tryCompare(snacks, "_text", data.text);
                verify(snacks._shown);
                compare(snacks._action, null);
            } else {
                wait(50);
                compare(snackText(), "");
            }
            if (data.answer === "") {
                const text = FakeFileDialogs.savedText();
                verify(text.startsWith('{\n  "app": "boulaki",\n  "version": 1,\n  "favorites": ['), text);
            }
        }

        function test_importOfTheOwnFavorites() {
            FavoritesController.setFavorites([curated(0), curated(1), curated(2)]);
            const sheet = importText(fileOf([curated(0), curated(1), curated(2)]));
            compare(part(sheet, "importTitle").text, "Βρέθηκαν 3 σταθμοί");
            compare(part(sheet, "importNewLine").text, "0 νέοι · 3 υπάρχουν ήδη");
            verify(!part(sheet, "importMissingLine").visible);
            compare(part(sheet, "importNames").text, [curated(0).name, curated(1).name, curated(2).name].join(" · "));
            verify(!part(sheet, "importAddButton").visible);
            const close = part(sheet, "importCloseButton");
            verify(close.visible);
            compare(close.text, "Τα έχεις ήδη όλα");
            verify(part(sheet, "importReplaceButton").visible);
            mouseClick(close);
            tryVerify(() => host.importSheet === null);
            compare(favoriteIds(), ids([curated(0), curated(1), curated(2)]));
            compare(snackText(), "");
        }

        function test_importOfAnEmptyFile() {
            const sheet = importText('{"app": "boulaki", "version": 1, "favorites": []}');
            compare(part(sheet, "importTitle").text, "Δεν βρέθηκαν σταθμοί");
            verify(!part(sheet, "importNewLine").visible);
            verify(!part(sheet, "importNames").visible);
            verify(!part(sheet, "importAddButton").visible);
            compare(part(sheet, "importCloseButton").text, "Κλείσιμο");
            verify(!part(sheet, "importReplaceButton").visible);
        }

        function test_oneStationWordings() {
            const sheet = importText(fileOf([curated(4)]));
            compare(part(sheet, "importTitle").text, "Βρέθηκε 1 σταθμός");
            compare(part(sheet, "importNewLine").text, "1 νέος");
            // No favorites yet: nothing to replace.
            verify(!part(sheet, "importReplaceButton").visible);
            mouseClick(part(sheet, "importAddButton"));
            tryCompare(snacks, "_text", "Προστέθηκε 1 σταθμός");
            compare(favoriteIds(), [curated(4).id]);
        }

        function test_addAppendsOnlyTheNewInFileOrder() {
            const text = fileOf([curated(3), curated(1), curated(2), curated(3)]);
            FavoritesController.setFavorites([curated(0), curated(1)]);
            const sheet = importText(text);
            compare(part(sheet, "importTitle").text, "Βρέθηκαν 4 σταθμοί");
            // A repeat inside the file counts as already there.
            compare(part(sheet, "importNewLine").text, "2 νέοι · 2 υπάρχουν ήδη");
            const add = part(sheet, "importAddButton");
            compare(add.text, "Πρόσθεσε στα αγαπημένα");
            mouseClick(add);
            tryVerify(() => host.importSheet === null);
            compare(favoriteIds(), ids([curated(0), curated(1), curated(3), curated(2)]));
            tryCompare(snacks, "_text", "Προστέθηκαν 2 σταθμοί");
            compare(snacks._action, null);
        }

        function test_replaceThenUndoRestoresExactly() {
            const text = fileOf([curated(5), curated(6)]);
            const mine = [curated(2), curated(0), curated(1)];
            FavoritesController.setFavorites(mine);
            const sheet = importText(text);
            mouseClick(part(sheet, "importReplaceButton"));
            tryVerify(() => host.importSheet === null);
            compare(favoriteIds(), ids([curated(5), curated(6)]));
            tryCompare(snacks, "_text", "Τα αγαπημένα αντικαταστάθηκαν");
            compare(snacks._action.label, "Αναίρεση");
            snacks._action.run();
            compare(favoriteIds(), ids(mine));
        }

        function test_notAFavoritesFile_data() {
            return [
                { tag: "Latin-1 text, not UTF-8", bytes: "7b22617070223a22e1227d" },
                { tag: "truncated UTF-8 sequence", bytes: "7b22617070223a22ce227d" },
                { tag: "JSON of another program", text: '{"app": "other", "version": 1, "favorites": []}' },
                { tag: "marker in capitals", text: '{"app": "BOULAKI", "version": 1, "favorites": []}' },
                { tag: "array at the top", text: '[{"app": "boulaki"}]' },
                { tag: "not JSON", text: "favorites" },
                { tag: "dialog failure", failure: true },
            ];
        }
        function test_notAFavoritesFile(data) {
            if (data.failure)
                FakeFileDialogs.answerFailure();
            else if (data.bytes)
                FakeFileDialogs.answerBytes(data.bytes);
            else
                FakeFileDialogs.answerText(data.text);
            FavoritesTransferUi.importFile(host);
            tryCompare(snacks, "_text", "Αυτό το αρχείο δεν έχει αγαπημένα του Μπουλακιού");
            compare(host.importSheet, null);
        }

        function test_curatedStationsComeFromTheCuratedList() {
            const station = curated(0);
            const text = fileOf([station]).replace(JSON.stringify(station.name), '"Παλιό όνομα"');
            verify(text.indexOf("Παλιό όνομα") > 0);
            const sheet = importText(text);
            compare(part(sheet, "importNames").text, station.name);
        }

        function test_cancelledImportIsSilent() {
            FakeFileDialogs.answerCancel();
            const opens = FakeFileDialogs.openCount();
            FavoritesTransferUi.importFile(host);
            tryVerify(() => FakeFileDialogs.openCount() === opens + 1);
            wait(50);
            compare(snackText(), "");
            compare(host.importSheet, null);
        }

        function test_qrWithTwoOfFiveMissing() {
            StationsController.setShowAll(true);
            tryCompare(StationsController, "loadState", StationsController.Loaded, 5000);
            const directoryStation = StationsController.extra.get(0);
            StationsController.setShowAll(false);
            verify(directoryStation.id.startsWith("rb:"));
            FavoritesController.setFavorites([curated(0), FakeAudio.station("άγνωστος"), directoryStation,
                                             curated(1), FakeAudio.station("χαμένος")]);
            const payload = FavoritesTransferUi.favoritesPayload();
            FavoritesController.setFavorites([curated(1)]);

            FavoritesTransferUi.importQr(host, payload);
            const sheet = openedSheet();
            tryVerify(() => sheet.pending.ready, 5000);
            compare(part(sheet, "importTitle").text, "Βρέθηκαν 3 σταθμοί");
            compare(part(sheet, "importNewLine").text, "2 νέοι · 1 υπάρχει ήδη");
            const missing = part(sheet, "importMissingLine");
            verify(missing.visible);
            compare(missing.text, "2 σταθμοί δεν βρέθηκαν. Έλεγξε τη σύνδεση στο ίντερνετ και ξαναδοκίμασε.");
            compare(part(sheet, "importNames").text, [curated(0).name, directoryStation.name, curated(1).name].join(" · "));
            mouseClick(part(sheet, "importAddButton"));
            compare(favoriteIds(), ids([curated(1), curated(0), directoryStation]));
        }

        function test_scanScreenHintAndOneAcceptance() {
            FavoritesController.setFavorites([curated(0), curated(1)]);
            const payload = FavoritesTransferUi.favoritesPayload();
            const screen = createTemporaryObject(scanComponent, testRoot);
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"accepted\" }", testRoot);
            spy.target = screen;
            const scanner = findChild(screen, "scanner");
            const hint = findChild(screen, "scanHint");
            compare(hint.text, "Στόχευσε το QR από «Κοινοποίηση με QR» στην άλλη συσκευή");
            scanner.detect(["WIFI:S:home;;"]);
            compare(hint.text, "Αυτό δεν είναι QR του Μπουλακιού");
            compare(spy.count, 0);
            scanner.detect(["WIFI:S:home;;", payload]);
            scanner.detect([payload]);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], payload);
            if (screen.scanError === "other")
                compare(findChild(screen, "scanError").text, "Η κάμερα δεν ξεκίνησε.");
        }

        function test_foreignPayloadOpensNothing() {
            FavoritesTransferUi.importQr(host, "https://example.org");
            wait(50);
            compare(host.importSheet, null);
        }
    }
}
