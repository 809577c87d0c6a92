import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: tabComponent
        FavoritesTab {
            width: 460
            height: 760
            bottomInset: 80
        }
    }

    CustomStationForm {
        id: customForm
        favorites: FavoritesController
    }

    SnackBarHost {
        id: snacks
        anchors.fill: parent
        z: 10
    }

    SignalSpy {
        id: reorderSpy
        signalName: "reordered"
    }
    SignalSpy {
        id: changedSpy
        target: FavoritesController
        signalName: "changed"
    }

    TestCase {
        name: "FavoritesTab"
        when: windowShown

        property var tab: null

        function init() {
            FavoritesController.setFavorites([]);
            FavoritesController.setCompactFavorites(false);
            Snack.hide();
            tab = createTemporaryObject(tabComponent, testRoot);
            reorderSpy.target = tab;
            reorderSpy.clear();
            changedSpy.clear();
        }

        function curated(i) {
            return StationsController.curated.get(i);
        }
        function favoriteIds() {
            const out = [];
            for (let i = 0; i < FavoritesController.favorites.count; ++i)
                out.push(FavoritesController.favorites.get(i).id);
            return out;
        }
        function setFavorites(count) {
            const list = [];
            for (let i = 0; i < count; ++i)
                list.push(curated(i));
            FavoritesController.setFavorites(list);
            return list.map(s => s.id);
        }
        function card(station) {
            let found = null;
            tryVerify(() => (found = findChild(tab, "card:" + station.id)) !== null);
            return found;
        }
        function grid() {
            return findChild(tab, "favoritesGrid");
        }
        // Centre of cell `index` in the grid's coordinates.
        function cellCentre(index) {
            const origin = tab._cellOrigin(index);
            return Qt.point(origin.x + tab.cellWidth / 2, origin.y + tab.cellHeight / 2);
        }
        function drag(fromIndex, to) {
            const g = grid();
            card(FavoritesController.favorites.get(fromIndex));
            waitForRendering(g);
            const start = cellCentre(fromIndex);
            mousePress(g, start.x, start.y);
            const steps = 8;
            for (let i = 1; i <= steps; ++i)
                mouseMove(g, start.x + (to.x - start.x) * i / steps, start.y + (to.y - start.y) * i / steps, -1, Qt.LeftButton);
            compare(tab._dragFrom, fromIndex, "the drag has started");
            mouseRelease(g, to.x, to.y);
            compare(tab._dragFrom, -1);
        }
        function startEditing() {
            mouseClick(findChild(tab, "editButton"));
            verify(tab.editing);
        }

        // A card reached by the keyboard comes into view, and Enter or Return plays it.
        function test_keyboardReachesAndPlaysACard_data() {
            return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Enter", key: Qt.Key_Enter }];
        }
        function test_keyboardReachesAndPlaysACard(data) {
            const ids = setFavorites(20);
            const g = grid();
            waitForRendering(g);
            compare(g.contentY, 0);
            const last = card(FavoritesController.favorites.get(ids.length - 1));
            last.forceActiveFocus(Qt.TabFocusReason);
            tryVerify(() => g.contentY > 0, 2000, "the grid scrolled to the focused card");
            const shown = last.mapToItem(g, 0, 0);
            verify(shown.y >= 0 && shown.y + last.height <= g.height + 1, "the focused card is in view");
            keyClick(data.key);
            tryVerify(() => PlayerController.hasCurrent && PlayerController.current.id === ids[ids.length - 1]);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
        }

        function test_emptyStateThenGrid() {
            const empty = findChild(tab, "favoritesEmpty");
            verify(empty.visible);
            verify(!grid().visible);
            verify(!findChild(tab, "favoritesHeader").visible);
            const browse = findChild(tab, "browseButton");
            compare(browse.text, "Βρες σταθμούς");
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"browseRequested\" }", testRoot);
            spy.target = tab;
            mouseClick(browse);
            compare(spy.count, 1);

            FavoritesController.toggleFavorite(curated(0));
            verify(!empty.visible);
            verify(grid().visible);
            card(curated(0));
            const add = findChild(tab, "addStationCard");
            verify(add.visible);
            compare(add.text, "Πρόσθεσε σταθμό");
            mouseClick(add);
            compare(spy.count, 2);
        }

        function test_gridGeometryFollowsTheSize_data() {
            return [
                { tag: "large: three columns of 180 at most", compact: false, columns: 3, spacing: 12, ratio: 0.78 },
                { tag: "compact: four columns of 104 at most", compact: true, columns: 4, spacing: 8, ratio: 0.84 },
            ];
        }
        function test_gridGeometryFollowsTheSize(data) {
            setFavorites(5);
            FavoritesController.setCompactFavorites(data.compact);
            const first = card(curated(0));
            const last = card(curated(data.columns - 1));
            fuzzyCompare(first.mapToItem(tab, 0, 0).x, 16, 1e-6);
            fuzzyCompare(last.mapToItem(tab, last.width, 0).x, 460 - 16, 1e-6);
            compare(tab.columns, data.columns);
            const width = (460 - 32 - (data.columns - 1) * data.spacing) / data.columns;
            fuzzyCompare(tab.cellWidth, width, 1e-6);
            fuzzyCompare(tab.cellHeight, width / data.ratio, 1e-6);
            const c = card(curated(1));
            fuzzyCompare(c.width, width, 1e-6);
            compare(findChild(c, "cardSecondLine").visible, !data.compact);
            compare(findChild(tab, "addStationCard").text, data.compact ? "Πρόσθεσε" : "Πρόσθεσε σταθμό");
        }

        // More favorites than fit: the add card, the add-stream button and the banner scroll with
        // the cards, the add card in the cell after the last card, and the end of the grid
        // shows the banner clear of the bottom inset.
        function test_gridTailScrollsWithTheCards_data() {
            return [
                { tag: "full last row", count: 12, compact: false },
                { tag: "partial last row", count: 13, compact: false },
                { tag: "compact, partial last row", count: 17, compact: true },
            ];
        }
        function test_gridTailScrollsWithTheCards(data) {
            FavoritesController.setCompactFavorites(data.compact);
            setFavorites(data.count);
            const g = grid();
            const last = card(FavoritesController.favorites.get(data.count - 1));
            const add = findChild(tab, "addStationCard");
            const banner = findChild(tab, "sponsorBanner");
            waitForRendering(g);
            const lastCell = tab._cellOrigin(data.count - 1);
            const addCell = tab._cellOrigin(data.count);
            const offset = (item, cell) => {
                const p = item.mapToItem(g.contentItem, 0, 0);
                return Qt.point(p.x - cell.x, p.y - cell.y);
            };
            // The add card sits in its cell exactly as the last card sits in its own.
            compare(offset(add, addCell), offset(last, lastCell));
            const before = add.mapToItem(tab, 0, 0).y;
            const lastBefore = last.mapToItem(tab, 0, 0).y;
            for (let round = 0; round < 4; ++round) {
                g.contentY = g.originY + g.contentHeight + g.bottomMargin - g.height;
                wait(20);
            }
            verify(g.contentY > 0, "the grid scrolls");
            const moved = lastBefore - last.mapToItem(tab, 0, 0).y;
            fuzzyCompare(before - add.mapToItem(tab, 0, 0).y, moved, 0.5);
            const end = banner.mapToItem(g, 0, banner.height).y;
            verify(end <= g.height - tab.bottomInset - 16 + 0.5, "the banner ends at " + end + " in " + g.height);
            verify(end > g.height - tab.bottomInset - 16 - 40, "the end of the grid is the banner's");
        }

        function test_sizeToggleNamesTheSizeItSwitchesTo() {
            setFavorites(2);
            const toggle = findChild(tab, "sizeToggle");
            compare(toggle.toolTip, "Μικρές κάρτες");
            verify(!toggle.selected);
            mouseClick(toggle);
            verify(FavoritesController.compactFavorites);
            compare(toggle.toolTip, "Μεγάλες κάρτες");
            verify(toggle.selected);
            mouseClick(toggle);
            verify(!FavoritesController.compactFavorites);
            compare(toggle.toolTip, "Μικρές κάρτες");
        }

        function test_removingTheLastFavoriteEndsEditMode() {
            setFavorites(1);
            startEditing();
            verify(!findChild(tab, "qrButton").visible);
            verify(!findChild(tab, "addStationCard").visible);
            const remove = findChild(card(curated(0)), "removeButton");
            verify(remove.visible);
            compare(remove.toolTip, "Αφαίρεση");
            mouseClick(remove);
            compare(FavoritesController.favorites.count, 0);
            verify(!tab.editing);
            verify(findChild(tab, "favoritesEmpty").visible);

            FavoritesController.toggleFavorite(curated(3));
            verify(!tab.editing);
            compare(findChild(tab, "editButton").text, "Επεξεργασία");
            // Built only once a card has been in edit mode.
            const hidden = findChild(card(curated(3)), "removeButton");
            verify(hidden === null || !hidden.visible);
        }

        function test_removeAndUndo_data() {
            return [
                { tag: "back in its place", removeAlso: [], expected: [0, 1, 2, 3] },
                { tag: "list shortened meanwhile: at the end", removeAlso: [0, 1], expected: [3, 2] },
            ];
        }
        function test_removeAndUndo(data) {
            setFavorites(4);
            startEditing();
            mouseClick(findChild(card(curated(2)), "removeButton"));
            compare(favoriteIds(), [curated(0).id, curated(1).id, curated(3).id]);
            compare(snacks._text, "Αφαιρέθηκε: " + curated(2).name);
            verify(snacks._shown);
            compare(snacks._action.label, "Αναίρεση");
            for (const i of data.removeAlso)
                FavoritesController.toggleFavorite(curated(i));
            snacks._action.run();
            compare(favoriteIds(), data.expected.map(i => curated(i).id));
        }

        function test_removingACustomStationSaysDeleted() {
            setFavorites(2);
            // A stream address is stored as it stands, without a download.
            customForm.add("Δικό μου ράδιο", "http://127.0.0.1:9/live.mp3");
            tryCompare(FavoritesController.favorites, "count", 3);
            const custom = FavoritesController.favorites.get(2);
            verify(custom.isCustom);
            startEditing();
            mouseClick(findChild(card(custom), "removeButton"));
            compare(favoriteIds(), [curated(0).id, curated(1).id]);
            compare(snacks._text, "Διαγράφηκε: Δικό μου ράδιο");
            snacks._action.run();
            compare(favoriteIds(), [curated(0).id, curated(1).id, custom.id]);
        }

        function test_doneHidesThePendingUndo() {
            setFavorites(3);
            startEditing();
            const edit = findChild(tab, "editButton");
            compare(edit.text, "Τέλος");
            mouseClick(findChild(card(curated(1)), "removeButton"));
            verify(snacks._shown);
            mouseClick(edit);
            verify(!snacks._shown);
            verify(!tab.editing);
            compare(edit.text, "Επεξεργασία");
        }

        function test_dragReportsTheFinalPosition_data() {
            return [
                { tag: "first to third", from: 0, to: 2, order: [1, 2, 0, 3, 4] },
                { tag: "last to second", from: 4, to: 1, order: [0, 4, 1, 2, 3] },
                { tag: "down a row", from: 1, to: 4, order: [0, 2, 3, 4, 1] },
            ];
        }
        function test_dragReportsTheFinalPosition(data) {
            setFavorites(5);
            startEditing();
            changedSpy.clear();
            drag(data.from, cellCentre(data.to));
            compare(reorderSpy.count, 1);
            compare(reorderSpy.signalArguments[0][0], data.from);
            compare(reorderSpy.signalArguments[0][1], data.to);
            compare(favoriteIds(), data.order.map(i => curated(i).id));
            compare(changedSpy.count, 1);
        }

        function test_dropOnTheSameCellWritesNothing() {
            const before = setFavorites(4);
            startEditing();
            changedSpy.clear();
            const start = cellCentre(1);
            drag(1, Qt.point(start.x + 20, start.y + 15));
            compare(reorderSpy.count, 0);
            compare(changedSpy.count, 0);
            compare(favoriteIds(), before);
            // The card is back in its own cell.
            tryCompare(card(curated(1)), "x", 0);
        }

        function test_otherCardsMakeRoomWhileDragging() {
            setFavorites(4);
            startEditing();
            const g = grid();
            card(curated(0));
            waitForRendering(g);
            const start = cellCentre(0);
            const target = cellCentre(2);
            mousePress(g, start.x, start.y);
            for (let i = 1; i <= 6; ++i)
                mouseMove(g, start.x + (target.x - start.x) * i / 6, start.y, -1, Qt.LeftButton);
            compare(tab._dragTo, 2);
            // Cards 1 and 2 move one cell back; card 3 stays.
            tryCompare(card(curated(1)), "x", tab._cellOrigin(0).x - tab._cellOrigin(1).x);
            tryCompare(card(curated(2)), "x", tab._cellOrigin(1).x - tab._cellOrigin(2).x);
            compare(card(curated(3)).x, 0);
            mouseRelease(g, target.x, target.y);
            compare(reorderSpy.count, 1);
        }

        function test_cardFollowsThePlayer() {
            const station = FakeAudio.station("Κάρτα");
            FavoritesController.setFavorites([curated(0), station]);
            const c = card(station);
            const surface = findChild(c, "cardSurface");
            const badge = findChild(c, "equalizerBadge");
            verify(!c.current);
            verify(!badge.visible);

            mouseClick(c);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            verify(c.current);
            verify(c.active);
            verify(badge.visible);
            verify(!c.playing);
            tryVerify(() => Qt.colorEqual(surface.border.color, Theme.scheme.primary));

            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            verify(c.playing);

            mouseClick(c);
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            verify(c.current);
            verify(!badge.visible);
            tryVerify(() => Qt.colorEqual(surface.color, Theme.scheme.primaryContainer));
            tryVerify(() => surface.border.color.a === 0);
        }

        // A theme change is one cross-fade: the card's fill is the window's blended scheme at
        // every moment of it, not a colour animation of its own trailing behind.
        function test_cardFillFollowsTheThemeFade() {
            ThemeController.mode = ThemeController.Light;
            setFavorites(1);
            const c = card(curated(0));
            const surface = findChild(c, "cardSurface");
            tryVerify(() => !Theme.fading);
            ThemeController.mode = ThemeController.Dark;
            verify(Theme.fading);
            let samples = 0;
            const close = (a, b) => Math.abs(a.r - b.r) < 0.02 && Math.abs(a.g - b.g) < 0.02 && Math.abs(a.b - b.b) < 0.02;
            while (Theme.fading) {
                const expected = Theme.scheme.surfaceContainerLow;
                verify(close(surface.color, expected),
                       "at " + Theme.progress.toFixed(2) + " the card is " + surface.color + ", the window " + expected);
                ++samples;
                wait(16);
            }
            verify(samples > 2, "the fade was sampled");
            verify(close(surface.color, Theme.darkScheme.surfaceContainerLow));
            ThemeController.mode = ThemeController.System;
        }

        function test_secondLine_data() {
            return [
                { tag: "frequency first", station: () => FakeAudio.station("Με συχνότητα"), text: "99.5" },
            ];
        }
        function test_secondLine(data) {
            const station = data.station();
            FavoritesController.setFavorites([station]);
            compare(findChild(card(station), "cardSecondLine").text, data.text);
        }

        function test_secondLineOfCuratedStations() {
            const n = StationsController.curated.count;
            const list = [];
            for (let i = 0; i < n; ++i)
                list.push(curated(i));
            FavoritesController.setFavorites(list);
            for (let i = 0; i < Math.min(n, 12); ++i) {
                const s = list[i];
                grid().positionViewAtIndex(i, GridView.Contain);
                const expected = s.frequency.length > 0 ? s.frequency : s.city.length > 0 ? s.city : "Web";
                compare(findChild(card(s), "cardSecondLine").text, expected, s.name);
            }
        }

        function test_actionSheetRemovesWithoutUndo() {
            setFavorites(3);
            const c = card(curated(1));
            mouseClick(c, c.width / 2, c.height / 2, Qt.RightButton);
            const remove = findChild(tab, "action:remove");
            tryVerify(() => remove.visible && remove.width > 0);
            compare(remove.text, "Αφαίρεση από τα αγαπημένα");
            mouseClick(remove);
            compare(favoriteIds(), [curated(0).id, curated(2).id]);
            verify(!snacks._shown);
        }
    }
}
