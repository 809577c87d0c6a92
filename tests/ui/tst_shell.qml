import QtQuick
import QtTest
import Brizolet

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

    Component {
        id: neverShownWindow
        Window {
            visible: false
        }
    }

    Component {
        id: plainPage
        Rectangle {
            objectName: "plainPage"
            color: "red"
        }
    }

    TestCase {
        name: "Shell"
        when: windowShown

        function init() {
            if (PlayerController.muted)
                PlayerController.toggleMute();
        }

        SignalSpy {
            id: firstFrameSpy
            target: Startup
            signalName: "firstFrameShown"
        }

        function makeApp() {
            const app = createTemporaryObject(appComponent, testRoot);
            verify(app);
            waitForRendering(app);
            return app;
        }

        // The other tab, the full player and, with no station, the mini player's bar wait for the
        // window's first frame; a tab asked for earlier is built on the spot.
        function test_hiddenPartsWaitForTheFirstFrame() {
            firstFrameSpy.clear();
            Startup.waitForFirstFrame(testRoot.Window.window);
            verify(!Startup.buildHidden);
            const app = createTemporaryObject(appComponent, testRoot);
            const home = findChild(app, "tabPages").parent.parent;
            // Earlier tests may have left favorites (the favorites tab shows) or a station.
            const favoritesShown = home.currentTab === 0;
            compare(!!findChild(app, "favoritesHeader"), favoritesShown);
            compare(!!home.stationsTab, !favoritesShown);
            verify(!findChild(app, "playerSheet"));
            compare(!!findChild(app, "miniPlayerCard"), PlayerController.hasCurrent);
            tryVerify(() => Startup.buildHidden, 2000);
            verify(findChild(app, "favoritesHeader"));
            verify(home.stationsTab);
            verify(findChild(app, "playerSheet"));
            verify(findChild(app, "miniPlayerCard"));
            // The one moment for the rest that start-up holds back, told once.
            compare(firstFrameSpy.count, 1);
            verify(Startup.firstFrameWasShown);
            wait(100);
            compare(firstFrameSpy.count, 1);
        }

        // A window that never draws (kept minimised) still gets its hidden parts after the limit.
        function test_aWindowThatNeverDrawsStopsWaitingAfterTheLimit() {
            const hidden = createTemporaryObject(neverShownWindow, testRoot);
            Startup.waitForFirstFrame(hidden, 50);
            verify(!Startup.buildHidden);
            tryVerify(() => Startup.buildHidden, 2000);
        }

        function test_aTabAskedForBeforeTheFirstFrameIsBuiltAtOnce() {
            Startup.waitForFirstFrame(testRoot.Window.window);
            const app = createTemporaryObject(appComponent, testRoot);
            const home = findChild(app, "tabPages").parent.parent;
            home.currentTab = 1 - home.currentTab;
            verify(findChild(app, "favoritesHeader"));
            verify(home.stationsTab);
            tryVerify(() => Startup.buildHidden, 2000);
        }

        // Nothing keeps moving once the screen is up: the page swipe's place holder has the page's
        // size at once, at start and after a resize.
        function test_pagesHoldStillAfterStartAndResize() {
            const app = makeApp();
            const pages = findChild(app, "tabPages");
            const view = pages.contentItem;
            verify(view.highlightItem);
            compare(view.highlightItem.width, pages.width);
            testRoot.width = 700;
            waitForRendering(app);
            compare(view.highlightItem.width, pages.width);
            testRoot.width = 460;
        }

        function test_tabsFollowASwipe() {
            const app = makeApp();
            const tabs = findChild(app, "tabPages");
            const home = tabs.parent.parent;
            verify(home.currentTab !== undefined);
            home.currentTab = 1;
            tryCompare(tabs.contentItem, "contentX", tabs.width, 2000);
            // A drag to the right shows the favorites, one to the left the stations again.
            mouseDrag(tabs, 60, tabs.height / 2, tabs.width - 120, 0);
            tryCompare(home, "currentTab", 0);
            tryCompare(tabs.contentItem, "contentX", 0, 2000);
            mouseDrag(tabs, tabs.width - 60, tabs.height / 2, -(tabs.width - 120), 0);
            tryCompare(home, "currentTab", 1);
        }

        function test_pagesRiseInAndSinkOut() {
            const app = makeApp();
            const pages = findChild(app, "pages");
            compare(pages.depth, 1);
            Navigation.push(plainPage, {});
            compare(pages.depth, 2);
            const page = pages.currentItem;
            compare(page.objectName, "plainPage");
            verify(page.opacity < 1 || page.y > 0);
            tryCompare(pages, "busy", false, 2000);
            compare(page.opacity, 1);
            compare(page.y, 0);
            Navigation.pop();
            tryCompare(pages, "busy", false, 2000);
            compare(pages.depth, 1);
            verify(pages.currentItem.currentTab !== undefined);
        }

        function test_ctrlMBeforeAnyClick() {
            makeApp();
            keyClick(Qt.Key_M, Qt.ControlModifier);
            verify(PlayerController.muted);
            keyClick(Qt.Key_M, Qt.ControlModifier);
            verify(!PlayerController.muted);
        }

        function test_ctrlMInsideAnOpenSheet() {
            const app = makeApp();
            app.showScreen("theme");
            const sheet = findChild(app, "themeSheet");
            verify(sheet);
            tryCompare(sheet, "opened", true);
            keyClick(Qt.Key_M, Qt.ControlModifier);
            verify(PlayerController.muted);
            verify(sheet.opened);
        }

        // Space plays and stops when nothing with the focus takes it; in the search field it is
        // a space, and without a station it does nothing.
        function test_spacePlaysAndStopsWhenNothingElseTakesIt() {
            const app = makeApp();
            app.forceActiveFocus(); // as the window gives its root item the focus
            keyClick(Qt.Key_Space);
            verify(!PlayerController.hasCurrent);
            PlayerController.play(FakeAudio.station("Διάστημα"));
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            keyClick(Qt.Key_Space);
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            keyClick(Qt.Key_Space);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);

            keyClick(Qt.Key_F, Qt.ControlModifier);
            const search = findChild(app, "stationSearch");
            tryVerify(() => search && search.activeFocus);
            keyClick(Qt.Key_Space);
            compare(search.text, " ");
            compare(PlayerController.status, PlayerController.Playing);
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            search.text = "";
        }

        function test_ctrlFOpensTheSearchFromTheFavorites() {
            const app = makeApp();
            const home = findChild(app, "pages").currentItem;
            home.currentTab = 0;
            keyClick(Qt.Key_F, Qt.ControlModifier);
            compare(home.currentTab, 1);
            tryVerify(() => findChild(app, "stationSearch").activeFocus);
        }

        function test_otherModifiersDoNotMute_data() {
            return [
                { tag: "Ctrl+Shift+M", modifiers: Qt.ControlModifier | Qt.ShiftModifier },
                { tag: "Ctrl+Alt+M", modifiers: Qt.ControlModifier | Qt.AltModifier },
                { tag: "M alone", modifiers: Qt.NoModifier },
            ];
        }
        function test_otherModifiersDoNotMute(data) {
            makeApp();
            keyClick(Qt.Key_M, data.modifiers);
            verify(!PlayerController.muted);
        }
    }
}
