import QtQuick
import QtQuick.Window
import QtTest
import Brizolet

// Every screen and sheet at one window size, light and dark, checked by one walk over the item
// tree: no text but a station name or song line is cut, nothing lies outside the window or on a
// sibling, and every scrolling list reaches its last item. Each size runs as a test program of its
// own (tst_layout_walk_*.qml), so that they can run side by side.
Item {
    id: testRoot
    width: 100
    height: 100

    // "minimum", "460x860" or "1280x860".
    property string size
    property alias name: test.name

    Component {
        id: windowComponent
        Window {
            property alias app: app
            visible: true
            BrizoletApp {
                id: app
                anchors.fill: parent
            }
        }
    }

    CustomStationForm {
        id: customForm
        favorites: FavoritesController
    }

    TestCase {
        id: test
        name: "LayoutWalk"
        when: windowShown

        property var win: null
        property var problems: []
        property var customStation

        function initTestCase() {
            FavoritesController.setFavorites([]);
            customForm.add("Δικό μου ράδιο", "http://127.0.0.1:9/live.mp3");
            tryCompare(FavoritesController.favorites, "count", 1);
            customStation = FavoritesController.favorites.get(0);
            verify(customStation.isCustom);
        }

        function cleanup() {
            win = null;
            if (PlayerController.active)
                PlayerController.toggle();
            PlayerController.cancelSleepTimer();
            StationsController.setShowAll(false);
            StationsController.setQuery("");
            FavoritesController.setFavorites([]);
            FavoritesController.setCompactFavorites(false);
            ThemeController.mode = ThemeController.System;
        }

        // ---- the walk -------------------------------------------------------------------------

        function isText(item) {
            return item.truncated !== undefined && item.elide !== undefined && typeof item.text === "string"
                && item.font !== undefined;
        }
        function isIcon(item) {
            return isText(item) && item.font.family === Theme.iconFamily;
        }
        function isButton(item) {
            return item.pressed !== undefined && item.checkable !== undefined && item.contentItem !== undefined
                && item.autoRepeat !== undefined;
        }
        function isFlickable(item) {
            return item.contentY !== undefined && item.contentItem !== undefined && item.flicking !== undefined;
        }
        // A row waiting in a list's reuse pool is hidden from drawing, not made invisible.
        function shown(item) {
            return item.pooled !== true && item.visible && item.opacity > 0.01 && item.width > 0 && item.height > 0;
        }
        // A leaf is what the listener reads or presses: a text with words, an icon, a button.
        function isLeaf(item) {
            return (isText(item) && item.text.length > 0) || isButton(item);
        }
        function rectOf(item) {
            const r = item.mapToItem(null, 0, 0, item.width, item.height);
            return { x: r.x, y: r.y, w: r.width, h: r.height };
        }
        function intersect(a, b) {
            const x = Math.max(a.x, b.x);
            const y = Math.max(a.y, b.y);
            const r = Math.min(a.x + a.w, b.x + b.w);
            const bottom = Math.min(a.y + a.h, b.y + b.h);
            return { x: x, y: y, w: Math.max(0, r - x), h: Math.max(0, bottom - y) };
        }
        // Inside `outer` along the axes that matter (1 pixel of rounding allowed).
        function inside(inner, outer, axes) {
            const e = 1;
            const xOk = inner.x >= outer.x - e && inner.x + inner.w <= outer.x + outer.w + e;
            const yOk = inner.y >= outer.y - e && inner.y + inner.h <= outer.y + outer.h + e;
            return (!axes.x || xOk) && (!axes.y || yOk);
        }
        function describe(item) {
            let name = item.objectName || String(item).split("(")[0];
            if (isText(item))
                name += " \"" + item.text + "\"";
            let up = item.parent;
            let path = "";
            for (let depth = 0; up && depth < 4; ++depth, up = up.parent) {
                if (up.objectName) {
                    path = " in " + up.objectName;
                    break;
                }
            }
            return name + path;
        }
        function problem(text) {
            if (problems.indexOf(text) < 0)
                problems.push(text);
        }

        // Checks `item` and what it holds; returns the box of the leaves below it.
        // `clip`: the visible rectangle left by clipping ancestors; `axes`: the directions in which
        // the item must lie inside it (a scrolling list may cut its rows along its own direction).
        function isPopupItem(item) {
            return String(item).startsWith("QQuickPopupItem");
        }

        // Returns the rectangles of the leaves below the item.
        function walk(item, clip, axes, withinButton, container) {
            if (!shown(item))
                return [];
            const box = rectOf(item);
            if (isLeaf(item)) {
                if (!inside(box, clip, axes))
                    problem(describe(item) + " lies outside the window or its clipped area");
                // A text stays on the button or the popup that holds it.
                if (isText(item) && container && !inside(box, rectOf(container), axes))
                    problem(describe(item) + " spills out of " + describe(container));
                if (isText(item) && !isIcon(item))
                    checkText(item);
            }
            let childClip = clip;
            let childAxes = axes;
            if (item.clip)
                childClip = intersect(clip, box);
            if (isFlickable(item)) {
                childClip = intersect(clip, box);
                childAxes = { x: axes.x && item.flickableDirection !== Flickable.HorizontalFlick
                                  && !(item.orientation === ListView.Horizontal),
                              y: axes.y && (item.flickableDirection === Flickable.HorizontalFlick
                                            || item.orientation === ListView.Horizontal) };
            }
            const parts = [];
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                const leaves = walk(child, childClip, childAxes, withinButton || isButton(item),
                                    isButton(item) || isPopupItem(item) ? item : container);
                const visible = leaves.map(r => intersect(r, childClip)).filter(r => r.w > 0 && r.h > 0);
                if (visible.length > 0)
                    parts.push({ item: child, leaves: visible });
            }
            // A button is one leaf: its own parts (badges, state layers) may lie on each other.
            if (isButton(item))
                return [box];
            // Siblings that carry words or controls do not lie on one another, unless one is
            // deliberately raised above the other; the overlay's popups cover the page by design.
            const layered = item === win.contentItem || String(item).startsWith("QQuickOverlay");
            for (let a = 0; !withinButton && !layered && a < parts.length; ++a) {
                for (let b = a + 1; b < parts.length; ++b) {
                    if (parts[a].item.z !== parts[b].item.z)
                        continue;
                    if (touching(parts[a].leaves, parts[b].leaves))
                        problem(describe(parts[a].item) + " overlaps " + describe(parts[b].item));
                }
            }
            const out = isLeaf(item) ? [box] : [];
            for (const part of parts)
                for (const leaf of part.leaves)
                    out.push(leaf);
            return out;
        }
        function touching(first, second) {
            for (const a of first) {
                for (const b of second) {
                    const common = intersect(a, b);
                    if (common.w > 1 && common.h > 1)
                        return true;
                }
            }
            return false;
        }

        function checkText(text) {
            if (text.mayElide === true)
                return;
            if (text.truncated)
                problem(describe(text) + " is cut with an ellipsis");
            else if (text.wrapMode === Text.NoWrap && text.contentWidth > text.width + 1)
                problem(describe(text) + " is wider than its box (" + Math.round(text.contentWidth) + " > "
                        + Math.round(text.width) + ")");
            else if (text.contentHeight > text.height + 1)
                problem(describe(text) + " is taller than its box");
        }

        function within(item, ancestor) {
            for (let up = item; up; up = up.parent)
                if (up === ancestor)
                    return true;
            return false;
        }
        function flickables(item, out) {
            if (!shown(item))
                return out;
            if (isFlickable(item) && (item.interactive || item.contentHeight > item.height))
                out.push(item);
            for (let i = 0; i < item.children.length; ++i)
                flickables(item.children[i], out);
            return out;
        }
        function lastLeaf(item, best) {
            if (!shown(item))
                return best;
            if (isLeaf(item)) {
                const r = rectOf(item);
                if (!best || r.y + r.h > best.rect.y + best.rect.h)
                    best = { item: item, rect: r };
                if (isButton(item))
                    return best;
            }
            for (let i = 0; i < item.children.length; ++i)
                best = lastLeaf(item.children[i], best);
            return best;
        }

        // Scrolls every vertical list to its end and checks that its last leaf is then in view,
        // clear of the mini player; the walk is repeated there.
        function checkScrolling(label) {
            const root = win.contentItem;
            const mini = findChild(win.app, "miniPlayerCard");
            for (const f of flickables(root, [])) {
                if (f.orientation === ListView.Horizontal || f.flickableDirection === Flickable.HorizontalFlick)
                    continue;
                // A list learns its full height as it builds the rows it scrolls to: move until
                // the end holds still.
                let previous = NaN;
                for (let round = 0; round < 6; ++round) {
                    if (f.positionViewAtEnd)
                        f.positionViewAtEnd();
                    const end = f.originY + Math.max(0, f.contentHeight + f.bottomMargin - f.height);
                    f.contentY = end;
                    wait(20);
                    if (end === previous && f.contentY === end)
                        break;
                    previous = end;
                }
                const viewport = rectOf(f);
                const last = lastLeaf(f.contentItem, null);
                if (!last)
                    continue;
                if (last.rect.y + last.rect.h > viewport.y + viewport.h + 1)
                    problem(label + ": " + describe(f) + " cannot scroll " + describe(last.item) + " into view");
                if (mini && shown(mini) && within(f, findChild(win.app, "tabPages"))) {
                    const m = rectOf(mini);
                    const covered = intersect(m, last.rect);
                    if (intersect(m, viewport).h > 0 && covered.w > 1 && covered.h > 1)
                        problem(label + ": " + describe(last.item) + " stays under the mini player");
                }
            }
            walk(root, rectOf(root), { x: true, y: true }, false, null);
        }

        // ---- the screens ----------------------------------------------------------------------

        function home() {
            return findChild(win.app, "tabPages").parent.parent;
        }
        // `count` favorites, the last of them a custom station.
        function favorites(count) {
            const list = [];
            for (let i = 0; i < count - 1; ++i)
                list.push(StationsController.curated.get(i));
            list.push(customStation);
            FavoritesController.setFavorites(list);
            compare(FavoritesController.favorites.count, count);
        }
        function cardOf(index) {
            const id = FavoritesController.favorites.get(index).id;
            let found = null;
            tryVerify(() => (found = findChild(win.app, "card:" + id)) !== null, 3000, "card " + id);
            return found;
        }
        function playing() {
            PlayerController.play(StationsController.curated.get(1));
            FakeAudio.completeLoad();
            FakeAudio.sendTitle("Μάρκος Βαμβακάρης - Φραγκοσυριανή");
        }
        // The first item below `item` that shows `text` (a button by its label).
        function byText(item, text) {
            if (item.text === text && (isButton(item) || isText(item)))
                return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = byText(item.children[i], text);
                if (found)
                    return found;
            }
            return null;
        }
        // Presses a control through its own handler: a synthetic click right after a window
        // replaces the previous one can be lost, and the walk must not look at a screen that did
        // not open.
        function press(control) {
            verify(control, "a control to press");
            control.clicked();
        }
        function transferMenu() {
            const menu = findChild(win.app, "transferMenuButton");
            verify(menu, "the transfer menu");
            return menu;
        }
        function transferHost() {
            return findChild(win.app, "transferHost");
        }
        function popup(name) {
            let found = null;
            tryVerify(() => (found = findChild(win.app, name)) !== null && found.opened, 3000, name + " opens");
            return found;
        }

        readonly property var screens: ({
            favorites: () => {
                favorites(12);
                home().currentTab = 0;
            },
            favoritesCompact: () => {
                favorites(12);
                FavoritesController.setCompactFavorites(true);
                home().currentTab = 0;
            },
            favoritesEditing: () => {
                favorites(12);
                home().currentTab = 0;
                press(findChild(win.app, "editButton"));
                tryCompare(findChild(win.app, "editButton"), "text", "Τέλος");
            },
            favoritesEmpty: () => {
                home().currentTab = 0;
            },
            undoSnack: () => {
                favorites(3);
                home().currentTab = 0;
                press(findChild(win.app, "editButton"));
                press(findChild(cardOf(0), "removeButton"));
                compare(FavoritesController.favorites.count, 2);
                // The undo action is a button labelled with the word in full.
                tryVerify(() => {
                    const action = byText(win.contentItem, "Αναίρεση");
                    return action !== null && isButton(action) && action.visible && action.parent.parent.opacity > 0.99;
                }, 3000, "the undo action shows");
            },
            transferMenu: () => {
                favorites(3);
                home().currentTab = 0;
                findChild(win.app, "transferMenuButton").menu.open();
                popup("transferMenu");
            },
            cardActions: () => {
                favorites(3);
                home().currentTab = 0;
                const sheet = findChild(win.app, "cardActionSheet");
                sheet.station = FavoritesController.favorites.get(2); // the custom one: both actions
                sheet.open();
                popup("cardActionSheet");
            },
            stations: () => {
                home().currentTab = 1;
            },
            stationsDirectoryError: () => {
                FakeDirectory.setFailing();
                home().currentTab = 1;
                StationsController.setShowAll(true);
                tryCompare(StationsController, "loadState", StationsController.Error, 10000);
            },
            stationsNothingFound: () => {
                home().currentTab = 1;
                StationsController.setQuery("ξξξξξξ");
            },
            customStation: () => {
                home().currentTab = 1;
                home().stationsTab.openCustomStationSheet();
                popup("customStationSheet");
            },
            theme: () => {
                win.app.showScreen("theme");
                popup("themeSheet");
            },
            sponsor: () => {
                win.app.showScreen("sponsor");
            },
            miniPlayer: () => {
                favorites(12);
                home().currentTab = 0;
                playing();
            },
            playerSheet: () => {
                playing();
                mouseClick(findChild(win.app, "miniPlayerCard"));
                popup("playerSheet");
            },
            shareQr: () => {
                favorites(12);
                home().currentTab = 0;
                transferMenu().choose("showQr");
                tryVerify(() => transferHost().shareSheet !== null && transferHost().shareSheet.opened, 3000,
                          "the QR share sheet opens");
            },
            // A file with two favorites the listener has, three new ones and a custom station.
            importPreview: () => {
                const file = [];
                for (let i = 0; i < 5; ++i)
                    file.push(StationsController.curated.get(i));
                file.push(customStation);
                FavoritesController.setFavorites(file);
                home().currentTab = 0;
                transferMenu().choose("exportFile");
                tryVerify(() => FakeFileDialogs.savedText().indexOf(customStation.name) >= 0, 3000, "the export");
                FavoritesController.setFavorites([StationsController.curated.get(0), StationsController.curated.get(1)]);
                Snack.hide();
                FakeFileDialogs.answerText(FakeFileDialogs.savedText());
                transferMenu().choose("importFile");
                tryVerify(() => transferHost().importSheet !== null && transferHost().importSheet.opened, 3000,
                          "the import sheet opens");
                tryVerify(() => findChild(transferHost().importSheet.contentItem, "importTitle").visible, 5000,
                          "the import is ready");
            },
            // The sponsor's page as the listener reaches it, from the banner under the favorites.
            sponsorFromBanner: () => {
                favorites(3);
                home().currentTab = 0;
                let banner = null;
                tryVerify(() => (banner = findChild(win.app, "sponsorBanner")) !== null, 3000, "the banner");
                press(banner);
                tryVerify(() => findChild(win.app, "pages").depth === 2, 3000, "the sponsor page opens");
            },
            sleepTimer: () => {
                playing();
                PlayerController.setSleepTimer(90);
                mouseClick(findChild(win.app, "miniPlayerCard"));
                popup("playerSheet");
                findChild(win.app, "playerView").sleepTimerRequested();
                popup("sleepTimerPicker");
            },
        })

        function test_screen_data() {
            const sizes = {
                "minimum": { w: WindowLimits.minimumWidth, h: WindowLimits.minimumHeight },
                "460x860": { w: 460, h: 860 },
                "1280x860": { w: 1280, h: 860 },
            };
            const size = sizes[testRoot.size];
            verify(size, "a known window size: " + testRoot.size);
            const rows = [];
            for (const screen of Object.keys(screens))
                for (const mode of ["light", "dark"])
                    rows.push({ tag: screen + " " + testRoot.size + " " + mode, screen: screen, w: size.w, h: size.h,
                                mode: mode });
            return rows;
        }

        function test_screen(data) {
            ThemeController.mode = data.mode === "dark" ? ThemeController.Dark : ThemeController.Light;
            FakeDirectory.setStations(20);
            problems = [];
            win = createTemporaryObject(windowComponent, testRoot, { width: data.w, height: data.h });
            verify(win);
            waitForRendering(win.contentItem);
            screens[data.screen]();
            // Let slides, fades and list layouts settle, then draw one frame: lists place their
            // rows while a frame is prepared. Asked for, the frame comes at once even where
            // nothing moves any more.
            wait(600);
            win.update();
            waitForRendering(win.contentItem);
            walk(win.contentItem, rectOf(win.contentItem), { x: true, y: true }, false, null);
            checkScrolling(data.screen);
            if (problems.length > 0)
                fail(problems.join("\n"));
        }
    }
}
