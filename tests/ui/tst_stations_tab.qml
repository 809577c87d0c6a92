import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: tabComponent
        StationsTab {
            width: testRoot.width
            height: testRoot.height
        }
    }
    Component {
        id: homeComponent
        HomeScreen {
            width: testRoot.width
            height: testRoot.height
        }
    }

    TestCase {
        id: testCase
        name: "StationsTab"
        when: windowShown

        // Roles of the tab's rows (StationListModel.Role), and the names the checks give the kinds.
        readonly property int kindRole: StationListModel.KindRole
        readonly property int stationIdRole: StationListModel.IdRole
        readonly property var kindNames: ({
            [StationListModel.Station]: "station",
            [StationListModel.ShowAll]: "showAll",
            [StationListModel.Empty]: "empty",
            [StationListModel.Header]: "header",
            [StationListModel.Loading]: "loading",
            [StationListModel.Error]: "error",
            [StationListModel.Spacer]: "spacer"
        })

        SignalSpy {
            id: changedSpy
            target: StationsController
            signalName: "changed"
        }

        function init() {
            FakeDirectory.setStations(20);
            StationsController.setShowAll(false);
            StationsController.setQuery("");
            StationsController.setCategoryIndex(0);
        }

        function createTab() {
            const tab = createTemporaryObject(tabComponent, testRoot);
            waitForRendering(tab);
            return tab;
        }

        // Every row of the list: its kind, or the station's id for station rows.
        function rowsOf(tab) {
            const model = tab.list.model;
            const rows = [];
            for (let row = 0; row < model.rowCount(); ++row) {
                const index = model.index(row, 0);
                const kind = kindNames[model.data(index, kindRole)];
                rows.push(kind === "station" ? model.data(index, stationIdRole) : kind);
            }
            return rows;
        }

        // Types like the keyboard: Latin characters as key presses, Greek ones as input.
        function type(field, text) {
            field.forceActiveFocus();
            for (const c of text) {
                if (c.charCodeAt(0) < 128)
                    keyClick(c);
                else
                    field.insert(field.cursorPosition, c);
            }
        }

        // An object in one of the list's current rows; rows waiting in the reuse pool are left out.
        function rowFind(tab, objectName) {
            for (let i = 0; i < tab.list.count; ++i) {
                const row = tab.list.itemAtIndex(i);
                if (!row || !row.item)
                    continue;
                if (row.item.objectName === objectName)
                    return row.item;
                const inner = findChild(row.item, objectName);
                if (inner)
                    return inner;
            }
            return null;
        }

        function waitForLoadState(state) {
            tryCompare(StationsController, "loadState", state, 5000);
        }

        // First alphabetically: no directory list has been loaded yet in this file.
        function test_aSwitchSubtitleCountsDirectoryStations() {
            const tab = createTab();
            const subtitle = rowFind(tab, "showAllSubtitle");
            compare(subtitle.text, "Χιλιάδες ακόμα σταθμοί από το Radio Browser");
            mouseClick(rowFind(tab, "showAllSwitch"));
            verify(StationsController.showAll);
            waitForLoadState(StationsController.Loaded);
            compare(subtitle.text, "+20 σταθμοί από το Radio Browser");
            // The count is of all directory stations, whatever the search.
            type(tab.searchField, "xyz");
            compare(subtitle.text, "+20 σταθμοί από το Radio Browser");
            mouseClick(rowFind(tab, "showAllSwitch"));
            verify(!StationsController.showAll);
            compare(subtitle.text, "+20 σταθμοί από το Radio Browser");
        }

        function test_typingFilters_data() {
            const peiratikos = ["peiratikos-995"];
            const laika = ["ert-deftero-laika", "laikos-876"];
            return [
                { tag: "Greek with accent", text: "Πειρατικός", ids: peiratikos },
                { tag: "Greek capitals", text: "ΠΕΙΡΑΤΙΚΟΣ", ids: peiratikos },
                { tag: "Latin letters", text: "peiratikos", ids: peiratikos },
                { tag: "frequency with comma", text: "99,5", ids: peiratikos },
                { tag: "frequency with point", text: "99.5", ids: peiratikos },
                { tag: "diaeresis", text: "Λαϊκ", ids: laika },
                { tag: "Latin for diaeresis", text: "laik", ids: laika },
                { tag: "no match", text: "xyz", ids: [] },
            ];
        }

        function test_typingFilters(data) {
            const tab = createTab();
            type(tab.searchField, data.text);
            compare(tab.searchField.text, data.text);
            compare(StationsController.query, data.text);
            const expected = data.ids.length > 0 ? ["showAll"].concat(data.ids, ["spacer"])
                                                 : ["showAll", "empty", "spacer"];
            compare(rowsOf(tab), expected);
            waitForRendering(tab.list);
            for (const id of data.ids)
                verify(rowFind(tab, "station:" + id), id);
            compare(rowFind(tab, "noStations") !== null, data.ids.length === 0);
        }

        function test_clearButton() {
            const tab = createTab();
            const all = rowsOf(tab).length;
            const clear = findChild(tab.searchField, "clearSearch");
            verify(!clear.visible);
            type(tab.searchField, "z");
            verify(clear.visible);
            verify(rowsOf(tab).length < all);
            keyClick(Qt.Key_Backspace);
            verify(!clear.visible);
            type(tab.searchField, "zep");
            compare(rowsOf(tab), ["showAll", "zeppelin-1067", "spacer"]);
            mouseClick(clear);
            compare(tab.searchField.text, "");
            compare(StationsController.query, "");
            verify(!clear.visible);
            compare(rowsOf(tab).length, all);
        }

        function test_chipArrows() {
            const tab = createTab();
            const row = tab.chips.list;
            const back = findChild(tab.chips, "chipsBack");
            const forward = findChild(tab.chips, "chipsForward");
            // The row's width is only estimated until every chip is built.
            tryVerify(() => findChild(tab.chips, "chip:Περιφέρεια") !== null);
            const end = () => row.originX + row.contentWidth + 16 - row.width;
            // At the start only the right arrow.
            compare(row.contentX, -16);
            verify(!back.visible);
            verify(forward.visible);
            // One page is 70 % of the row's width.
            mouseClick(forward);
            tryCompare(row, "contentX", -16 + 0.7 * row.width, 3000);
            verify(back.visible);
            verify(forward.visible);
            // At the end only the left arrow; a page back from there.
            for (let i = 0; i < 10 && forward.visible; ++i) {
                const next = Math.min(end(), row.contentX + 0.7 * row.width);
                mouseClick(forward);
                tryCompare(row, "contentX", next, 3000);
            }
            compare(row.contentX, end());
            verify(back.visible);
            verify(!forward.visible);
            const last = row.contentX;
            mouseClick(back);
            tryCompare(row, "contentX", last - 0.7 * row.width, 3000);
        }

        function test_chipArrowsHiddenWhenAllFit() {
            const tab = createTab();
            tab.width = 2400;
            waitForRendering(tab);
            compare(tab.chips.list.count, 12);
            tryVerify(() => findChild(tab.chips, "chip:Περιφέρεια") !== null);
            verify(tab.chips.list.contentWidth + 32 < 2400, tab.chips.list.contentWidth);
            verify(!findChild(tab.chips, "chipsBack").visible);
            verify(!findChild(tab.chips, "chipsForward").visible);
        }

        function test_chipsSelectAndFilter() {
            const tab = createTab();
            // Chips out of view are built in the background.
            tab.chips.list.positionViewAtIndex(10, ListView.Contain);
            tryVerify(() => findChild(tab.chips, "chip:Θεσσαλονίκη") !== null);
            const chip = findChild(tab.chips, "chip:Θεσσαλονίκη");
            waitForRendering(tab.chips);
            mouseClick(chip);
            compare(StationsController.categoryIndex, 10);
            verify(chip.selected);
            verify(!findChild(tab.chips, "chip:Όλα").selected);
            const rows = rowsOf(tab);
            verify(rows.indexOf("laikos-876") > 0);
            verify(rows.indexOf("peiratikos-995") < 0);
            // Tapping the selected chip keeps it selected.
            changedSpy.clear();
            mouseClick(chip);
            compare(changedSpy.count, 1);
            verify(chip.selected);
        }

        function test_emptyStateTexts() {
            const tab = createTab();
            type(tab.searchField, "xyz");
            waitForRendering(tab.list);
            let empty = rowFind(tab, "noStations");
            compare(empty.title, "Δεν βρέθηκαν σταθμοί");
            compare(empty.message, "Άνοιξε το «Όλοι οι σταθμοί» για\nπερισσότερα αποτελέσματα.");
            verify(findChild(empty, "addStreamButton").visible);
            StationsController.setShowAll(true);
            waitForLoadState(StationsController.Loaded);
            waitForRendering(tab.list);
            empty = rowFind(tab, "noStations");
            compare(empty.message, "Δοκίμασε άλλη αναζήτηση ή κατηγορία.");
        }

        function test_addStreamButtonOffersTheFullList_data() {
            return [
                { tag: "switch off: hint", showAll: false },
                { tag: "switch on: no hint", showAll: true },
            ];
        }

        function test_addStreamButtonOffersTheFullList(data) {
            const tab = createTab();
            StationsController.setShowAll(data.showAll);
            type(tab.searchField, "xyz");
            waitForLoadState(StationsController.Loaded);
            const sheet = tab.openCustomStationSheet();
            sheet.destroyOnClose = false;
            tryCompare(sheet, "opened", true);
            const hint = findChild(sheet.contentItem, "browseAllHint");
            compare(hint.visible, !data.showAll);
            if (!data.showAll) {
                mouseClick(hint);
                tryCompare(sheet, "visible", false);
                verify(StationsController.showAll);
            }
            sheet.destroy();
        }

        function test_loadingWithoutCuratedMatch() {
            const tab = createTab();
            FakeDirectory.setStations(5, 800);
            type(tab.searchField, "xyz");
            StationsController.setShowAll(true);
            StationsController.requestLoadAll(true);
            compare(StationsController.loadState, StationsController.Loading);
            compare(rowsOf(tab), ["showAll", "header", "loading", "spacer"]);
            waitForRendering(tab.list);
            verify(rowFind(tab, "directoryLoading"));
            verify(!rowFind(tab, "noStations"));
            // The count is left out while the known list has no match.
            compare(rowFind(tab, "sectionCount").visible, false);
            waitForLoadState(StationsController.Loaded);
            compare(rowsOf(tab), ["showAll", "empty", "spacer"]);
        }

        function test_retryAfterError() {
            const tab = createTab();
            FakeDirectory.setFailing();
            StationsController.setShowAll(true);
            StationsController.requestLoadAll(true);
            waitForLoadState(StationsController.Error);
            waitForRendering(tab.list);
            let rows = rowsOf(tab);
            compare(rows[1], StationsController.curated.get(0).id);
            const header = rows.indexOf("header");
            compare(header, 1 + StationsController.curated.count);
            compare(rows[header + 1], "error");
            // The list of an earlier load stays below the error.
            compare(rows.length - header - 3, StationsController.extra.count);
            tab.list.positionViewAtIndex(header + 1, ListView.Contain);
            waitForRendering(tab.list);
            const error = rowFind(tab, "directoryError");
            compare(error.message, "Δεν ήταν δυνατή η φόρτωση της λίστας.\nΈλεγξε τη σύνδεσή σου στο internet.");
            compare(error.title, "");

            FakeDirectory.setStations(3, 300);
            const before = FakeDirectory.requestCount();
            mouseClick(rowFind(tab, "retryButton"));
            compare(StationsController.loadState, StationsController.Loading);
            // The curated rows stay while the directory loads again.
            compare(rowsOf(tab)[1], StationsController.curated.get(0).id);
            waitForLoadState(StationsController.Loaded);
            compare(FakeDirectory.requestCount(), before + 1);
            rows = rowsOf(tab);
            compare(rows.length, 1 + StationsController.curated.count + 1 + 3 + 1);
            compare(rows[rows.length - 5], "header");
            compare(rows.indexOf("error"), -1);
            compare(rowFind(tab, "sectionCount").text, "3");
        }

        // Station rows on screen with their delegates.
        function shownTiles(tab) {
            const list = tab.list;
            const tiles = [];
            let last = -1;
            for (let y = list.contentY; y < list.contentY + list.height; y += 20) {
                const index = list.indexAt(list.width / 2, y);
                if (index < 0 || index === last)
                    continue;
                last = index;
                const row = list.itemAtIndex(index);
                if (row && row.item && row.item.station !== undefined)
                    tiles.push({ row: row, tile: row.item });
            }
            return tiles;
        }

        // The view's own highlight draws nothing: it jumps to the current row instead of gliding
        // there and keeping the window redrawing, at start or on a key.
        function test_listHighlightHoldsStill() {
            const tab = createTab();
            const list = tab.list;
            verify(list.highlightItem !== null && list.currentItem !== null);
            list.currentIndex = 4;
            waitForRendering(list);
            compare(list.highlightItem.y, list.currentItem.y);
            compare(list.highlightItem.height, list.currentItem.height);
        }

        // Rows are reused for other stations as a keystroke scrolls them into view: each must show
        // its own station at once, without the star animating from the previous one.
        function test_reusedRowsShowTheirOwnStation() {
            FakeDirectory.setStations(300);
            const tab = createTab();
            StationsController.setShowAll(true);
            waitForLoadState(StationsController.Loaded);
            tab.list.contentY = 4000;
            waitForRendering(tab.list);
            const starScale = tile => findChild(tile, "favoriteStar").contentItem.children[0].scale;
            const toggled = shownTiles(tab).filter((_, i) => i % 2 === 0).map(t => t.tile);
            // Ids, not stations: a station read from a row follows that row when it is reused.
            const favoriteIds = toggled.map(tile => tile.station.id);
            // A pressed star pops in.
            for (const tile of toggled) {
                const was = tile.favorite;
                mouseClick(findChild(tile, "favoriteStar"));
                compare(tile.favorite, !was);
                verify(starScale(tile) < 1);
            }
            tryVerify(() => shownTiles(tab).every(t => starScale(t.tile) === 1));
            const check = () => {
                const tiles = shownTiles(tab);
                verify(tiles.length >= 8, tiles.length);
                for (const { row, tile } of tiles) {
                    compare(tile.station.id, row.station.id);
                    compare(tile.objectName, "station:" + row.station.id);
                    compare(findChild(tile, "stationName").text, row.station.name);
                    const star = findChild(tile, "favoriteStar");
                    compare(star.iconName, FavoritesController.isFavorite(row.station) ? "star" : "star_border");
                    compare(starScale(tile), 1, row.station.id);
                }
            };
            const before = shownTiles(tab).map(t => t.tile.station.id);
            type(tab.searchField, "1");
            waitForRendering(tab.list);
            check();
            verify(shownTiles(tab).map(t => t.tile.station.id).join() !== before.join());
            keyClick(Qt.Key_Backspace);
            waitForRendering(tab.list);
            check();
            for (const { tile } of shownTiles(tab)) {
                if (favoriteIds.indexOf(tile.station.id) >= 0)
                    mouseClick(findChild(tile, "favoriteStar"));
            }
        }

        // Once the search has the focus, no keystroke builds rows: a key that brings stations in
        // above the ones on screen finds spare rows waiting, even the first such key.
        function test_keystrokesBuildNoRows() {
            FakeDirectory.setStations(300);
            const tab = createTab();
            StationsController.setShowAll(true);
            waitForLoadState(StationsController.Loaded);
            tab.list.contentY = 4000;
            tab.searchField.forceActiveFocus();
            waitForRendering(tab.list);
            const built = tab.list.contentItem.children.length;
            const shown = shownTiles(tab).map(t => t.tile.station.id).join();
            for (const key of ["1", Qt.Key_Backspace, "1", Qt.Key_Backspace]) {
                keyClick(key);
                waitForRendering(tab.list);
                compare(tab.list.contentItem.children.length, built, key === Qt.Key_Backspace ? "after Backspace" : "after " + key);
            }
            compare(shownTiles(tab).map(t => t.tile.station.id).join(), shown);
        }

        // Readying those rows leaves the list where the listener left it, even at its very end.
        function test_focusKeepsTheListAtItsEnd() {
            FakeDirectory.setStations(300);
            const tab = createTab();
            StationsController.setShowAll(true);
            waitForLoadState(StationsController.Loaded);
            tab.list.positionViewAtEnd();
            waitForRendering(tab.list);
            const end = tab.list.contentY;
            verify(end > 4000, end);
            tab.searchField.forceActiveFocus();
            waitForRendering(tab.list);
            wait(50);
            compare(tab.list.contentY, end);
        }

        function test_tabSwitchKeepsSearchAndScroll() {
            const home = createTemporaryObject(homeComponent, testRoot);
            home.currentTab = 1;
            const tab = home.stationsTab;
            waitForRendering(home);
            type(tab.searchField, "e");
            tab.list.contentY = 300;
            tab.chips.list.contentX = 200;
            home.currentTab = 0;
            wait(400);
            home.currentTab = 1;
            wait(400);
            compare(tab.searchField.text, "e");
            compare(StationsController.query, "e");
            compare(tab.list.contentY, 300);
            compare(tab.chips.list.contentX, 200);
        }

        function test_homeFocusesTheSearchField() {
            const home = createTemporaryObject(homeComponent, testRoot);
            home.currentTab = 0;
            home._browse();
            compare(home.currentTab, 1);
            verify(home.stationsTab.searchField.activeFocus);
            // Dragging the list takes the cursor out of the field.
            const list = home.stationsTab.list;
            waitForRendering(list);
            tryVerify(() => list.contentHeight > list.height * 2);
            mouseDrag(list, list.width / 2, list.height * 3 / 4, 0, -300);
            tryVerify(() => !home.stationsTab.searchField.activeFocus);
        }

        // Leaving the search field: typing afterwards no longer reaches the search.
        function test_searchFieldLetsGo_data() {
            return [
                { tag: "click on an empty area", leave: home => mouseClick(home, home.width / 2, 60) },
                { tag: "Escape", leave: home => keyClick(Qt.Key_Escape) },
            ];
        }
        function test_searchFieldLetsGo(data) {
            const home = createTemporaryObject(homeComponent, testRoot);
            home._browse();
            const field = home.stationsTab.searchField;
            waitForRendering(home);
            verify(field.activeFocus);
            keyClick(Qt.Key_A);
            compare(field.text, "a");
            data.leave(home);
            verify(!field.activeFocus);
            keyClick(Qt.Key_B);
            compare(field.text, "a");
            compare(StationsController.query, "a");
        }

        // "Δοκίμασε ξανά" at the end of the list: while the directory loads again the list holds
        // still, and the place of the button keeps its height.
        function test_retryKeepsTheListStill() {
            const tab = createTab();
            FakeDirectory.setFailing();
            StationsController.setShowAll(true);
            StationsController.requestLoadAll(true);
            waitForLoadState(StationsController.Error);
            const list = tab.list;
            waitForRendering(list);
            for (let round = 0; round < 4; ++round) {
                list.positionViewAtEnd();
                wait(20);
            }
            const retry = rowFind(tab, "retryButton");
            const error = rowFind(tab, "directoryError");
            const errorHeight = error.height;
            const at = retry.mapToItem(list, retry.width / 2, retry.height / 2);
            const offset = list.contentY;
            FakeDirectory.setStations(3, 1500);
            mouseClick(retry);
            compare(StationsController.loadState, StationsController.Loading);
            waitForRendering(list);
            wait(50);
            compare(list.contentY, offset);
            const loading = rowFind(tab, "directoryLoading");
            compare(loading.height, errorHeight);
            const spot = loading.mapToItem(list, 0, 0);
            verify(at.y > spot.y && at.y < spot.y + loading.height, "the progress row lies where the button was");
            waitForLoadState(StationsController.Loaded);
        }
    }
}
