import QtQuick
import QtTest
import Brizolet

// The whole window driven by the keyboard alone: Tab order, arrows, edit-mode keys and sheets.
Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: appComponent
        BrizoletApp {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "Keyboard"
        when: windowShown

        property var app: null

        function init() {
            Snack.hide();
        }
        function cleanup() {
            if (PlayerController.active)
                PlayerController.toggle();
            FavoritesController.setFavorites([]);
            StationsController.setQuery("");
            StationsController.setCategoryIndex(0);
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
        function start(favoriteCount) {
            const list = [];
            for (let i = 0; i < favoriteCount; ++i)
                list.push(curated(i));
            FavoritesController.setFavorites(list);
            app = createTemporaryObject(appComponent, testRoot);
            verify(app);
            waitForRendering(app);
            app.forceActiveFocus();
            return findChild(app, "pages").currentItem;
        }
        function focused() {
            return testRoot.Window.activeFocusItem;
        }
        // What a listener would call the focused control.
        function focusName() {
            const item = focused();
            if (!item)
                return "";
            if (item.objectName.startsWith("card:"))
                return item.objectName;
            if (item.Accessible.name)
                return item.Accessible.name;
            let path = "";
            for (let p = item; p; p = p.parent)
                path += "/" + (p.objectName || String(p));
            return path;
        }
        function ringShown(item) {
            const ring = findChild(item, "focusRing");
            return ring !== null && ring.visible;
        }
        function tabTimes(count, shift) {
            const names = [];
            for (let i = 0; i < count; ++i) {
                keyClick(Qt.Key_Tab, shift ? Qt.ShiftModifier : Qt.NoModifier);
                names.push(focusName());
            }
            return names;
        }

        // Tab visits the home screen top to bottom, the favorites in the grid's order — also
        // after a card was moved — and the focus ring shows on each stop but never after a click.
        function test_tabOrderOfTheHomeScreen() {
            start(4);
            const cards = favoriteIds().map(id => "card:" + id);
            const header = ["Εμφάνιση", "Αγαπημένα", "Σταθμοί", "Μικρές κάρτες", "Κοινοποίηση με QR",
                            "Επεξεργασία", "Μεταφορά αγαπημένων"];
            compare(tabTimes(header.length + cards.length + 1),
                    header.concat(cards).concat(["Πρόσθεσε σταθμό"]));
            verify(ringShown(focused()), "the ring marks the keyboard's stop");

            FavoritesController.reorderFavorite(3, 0);
            FavoritesController.reorderFavorite(1, 2);
            const moved = favoriteIds().map(id => "card:" + id);
            verify(JSON.stringify(moved) !== JSON.stringify(cards));
            findChild(app, "sizeToggle").forceActiveFocus(Qt.ShortcutFocusReason);
            tabTimes(3);
            compare(tabTimes(moved.length), moved);
            compare(tabTimes(moved.length, true).reverse(), ["Μεταφορά αγαπημένων"].concat(moved.slice(0, -1)));

            const card = findChild(app, moved[1]);
            mouseClick(card);
            verify(card.activeFocus);
            verify(!ringShown(card), "a click shows no ring");
            tryVerify(() => PlayerController.active);
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
        }

        function test_arrowsHomeAndEndInTheGrid() {
            start(8);
            const ids = favoriteIds();
            const home = findChild(app, "pages").currentItem;
            const columns = findChild(home, "favoritesGrid").parent.columns;
            compare(columns, 3);
            findChild(app, "card:" + ids[0]).forceActiveFocus(Qt.ShortcutFocusReason);
            const steps = [
                [Qt.Key_Right, 1], [Qt.Key_Down, 4], [Qt.Key_Down, 7], [Qt.Key_Down, 7],
                [Qt.Key_Left, 6], [Qt.Key_Up, 3], [Qt.Key_End, 7], [Qt.Key_Home, 0], [Qt.Key_Left, 0],
                [Qt.Key_Down, 3], [Qt.Key_Right, 4], [Qt.Key_Right, 5], [Qt.Key_Down, 7]
            ];
            for (const [key, index] of steps) {
                keyClick(key);
                compare(focusName(), "card:" + ids[index], "after key " + key.toString(16));
            }
            compare(findChild(app, "pages").currentItem.currentTab, 0, "arrows never switch tabs");
        }

        // The focused card is never left under the mini player.
        function test_focusIsNotLeftUnderTheMiniPlayer() {
            const home = start(12);
            PlayerController.play(curated(0));
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            tryVerify(() => home.bottomInset > 0);
            const grid = findChild(app, "favoritesGrid");
            const ids = favoriteIds();
            findChild(app, "card:" + ids[0]).forceActiveFocus(Qt.ShortcutFocusReason);
            keyClick(Qt.Key_End);
            const card = focused();
            compare(card.objectName, "card:" + ids[11]);
            const bottom = card.mapToItem(grid, 0, card.height).y;
            verify(bottom <= grid.height - home.bottomInset, bottom + " is under the mini player");
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
        }

        // In edit mode Ctrl+arrow moves the focused card, which keeps the focus; Delete removes it
        // with the undo (Ctrl+Z) and the focus goes on to the card now in its place.
        function test_editModeMovesAndRemovesWithTheKeyboard() {
            start(5);
            const ids = favoriteIds();
            findChild(app, "editButton").forceActiveFocus(Qt.ShortcutFocusReason);
            keyClick(Qt.Key_Space);
            const card = findChild(app, "card:" + ids[0]);
            card.forceActiveFocus(Qt.ShortcutFocusReason);
            keyClick(Qt.Key_Right, Qt.ControlModifier);
            compare(favoriteIds(), [ids[1], ids[0], ids[2], ids[3], ids[4]]);
            keyClick(Qt.Key_Down, Qt.ControlModifier);
            compare(favoriteIds(), [ids[1], ids[2], ids[3], ids[4], ids[0]]);
            verify(card.activeFocus, "the moved card keeps the focus");
            keyClick(Qt.Key_Left, Qt.ControlModifier);
            compare(favoriteIds(), [ids[1], ids[2], ids[3], ids[0], ids[4]]);

            // Tab reaches the remove button of each card in turn.
            keyClick(Qt.Key_Tab);
            compare(focusName(), "Αφαίρεση");
            keyClick(Qt.Key_Tab);
            compare(focusName(), "card:" + ids[4]);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            compare(focusName(), "card:" + ids[0]);

            keyClick(Qt.Key_Delete);
            compare(favoriteIds(), [ids[1], ids[2], ids[3], ids[4]]);
            compare(focusName(), "card:" + ids[4]);
            const snacks = findChild(app, "snackBarHost");
            tryVerify(() => snacks._shown);
            compare(snacks._action.label, "Αναίρεση");
            keyClick(Qt.Key_Z, Qt.ControlModifier);
            compare(favoriteIds(), [ids[1], ids[2], ids[3], ids[0], ids[4]]);
        }

        // Down from the search enters the list, arrows walk its rows and Up from the first row
        // goes back; chips take Left and Right.
        function test_searchListAndChips() {
            const home = start(0);
            compare(home.currentTab, 1);
            keyClick(Qt.Key_F, Qt.ControlModifier);
            const search = findChild(app, "stationSearch");
            tryVerify(() => search.activeFocus);
            keyClick(Qt.Key_Down);
            compare(focusName(), "Όλοι οι σταθμοί");
            keyClick(Qt.Key_Down);
            compare(focusName(), curated(0).name);
            keyClick(Qt.Key_Down);
            compare(focusName(), curated(1).name);
            keyClick(Qt.Key_End);
            const count = StationsController.curated.count;
            compare(focusName(), curated(count - 1).name);
            const list = findChild(app, "stationList");
            verify(list.contentY > 0, "the last row scrolled into view");
            keyClick(Qt.Key_Home);
            compare(focusName(), "Όλοι οι σταθμοί");
            verify(list.contentY <= list.originY + 1);

            // Tab walks the card and the star of each row; the row it reaches scrolls into view.
            keyClick(Qt.Key_Down);
            for (let i = 0; i < 24; ++i)
                keyClick(Qt.Key_Tab);
            compare(focusName(), curated(12).name);
            const row = focused().mapToItem(list, 0, 0);
            verify(row.y >= 0 && row.y + focused().height <= list.height, "the focused row is in view");
            keyClick(Qt.Key_Home);
            keyClick(Qt.Key_Up);
            verify(search.activeFocus);
            keyClick(Qt.Key_Return);
            compare(PlayerController.status, PlayerController.Stopped);

            const chips = findChild(app, "categoryChips");
            chips.itemAtIndex(0).forceActiveFocus(Qt.ShortcutFocusReason);
            keyClick(Qt.Key_Right);
            keyClick(Qt.Key_Right);
            compare(focused(), chips.itemAtIndex(2));
            keyClick(Qt.Key_Space);
            compare(StationsController.categoryIndex, 2);
            keyClick(Qt.Key_Home);
            compare(focused(), chips.itemAtIndex(0));
        }

        // A sheet keeps Tab inside while it is open and gives the focus back when it closes.
        function test_sheetTrapsFocusAndGivesItBack() {
            start(2);
            const button = findChild(app, "themeButton");
            button.forceActiveFocus(Qt.ShortcutFocusReason);
            keyClick(Qt.Key_Return);
            const sheet = findChild(app, "themeSheet");
            tryVerify(() => sheet && sheet.opened);
            const seen = [];
            for (let i = 0; i < 30; ++i) {
                keyClick(Qt.Key_Tab);
                const item = focused();
                verify(item, "something holds the focus");
                let inside = false;
                for (let p = item; p; p = p.parent) {
                    if (p === sheet.contentItem)
                        inside = true;
                }
                verify(inside, "Tab stays in the sheet: " + focusName());
                seen.push(focusName());
            }
            verify(seen.indexOf("Σκοτεινό") >= 0, "the sheet's controls are reached");
            keyClick(Qt.Key_Escape);
            tryVerify(() => !sheet.visible);
            tryVerify(() => button.activeFocus);
            verify(ringShown(button));

            // The transfer menu: opened from the keyboard on its first entry, arrows between the
            // entries, Escape back to its button.
            const menuButton = findChild(app, "transferMenuButton");
            menuButton.forceActiveFocus(Qt.ShortcutFocusReason);
            keyClick(Qt.Key_Return);
            const menu = findChild(app, "transferMenu");
            tryVerify(() => menu.opened);
            compare(focusName(), "Κοινοποίηση με QR");
            keyClick(Qt.Key_Down);
            compare(focusName(), "Εξαγωγή σε αρχείο");
            verify(ringShown(focused()));
            keyClick(Qt.Key_Escape);
            tryVerify(() => !menu.visible);
            tryVerify(() => menuButton.activeFocus);
            verify(ringShown(menuButton));
        }
    }
}
