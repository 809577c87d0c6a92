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

    TestCase {
        name: "Shell"
        when: windowShown

        function init() {
            if (PlayerController.muted)
                PlayerController.toggleMute();
        }

        function makeApp() {
            const app = createTemporaryObject(appComponent, testRoot);
            verify(app);
            waitForRendering(app);
            return app;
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
