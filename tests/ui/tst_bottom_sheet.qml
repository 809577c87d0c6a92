import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: listSheet
        BottomSheet {
            fullHeight: true
            Repeater {
                model: 6
                delegate: Rectangle {
                    required property int index
                    width: 400
                    height: 48
                    MouseArea {
                        objectName: "row" + parent.index
                        anchors.fill: parent
                        hoverEnabled: true
                    }
                }
            }
        }
    }

    // Opens the sheet from a click, as a menu entry does.
    MouseArea {
        id: opener
        property BottomSheet sheet: null
        anchors.fill: parent
        onClicked: sheet.open()
    }

    TestCase {
        name: "BottomSheet"
        when: windowShown

        function rowsUnderThePointer(sheet, point) {
            const hovered = [];
            const under = [];
            for (let i = 0; i < 6; ++i) {
                const row = findChild(sheet.contentItem, "row" + i);
                if (row.containsMouse)
                    hovered.push(i);
                const local = row.mapFromItem(testRoot, point.x, point.y);
                if (row.contains(local))
                    under.push(i);
            }
            return { hovered: hovered, under: under };
        }

        // A sheet opened from a menu finds the pointer still on the menu's entry. Before the sheet
        // is placed at the bottom, its rows lie near the window's top, where the third one would
        // be under that pointer; it must not stay hovered once the sheet has settled elsewhere.
        function test_onlyTheRowUnderThePointerIsHovered() {
            for (const round of [1, 2]) {
                const sheet = createTemporaryObject(listSheet, testRoot);
                const point = Qt.point(200, 48 + 2 * 48 + 24);
                sheet.contentColumn.forceLayout();
                opener.sheet = sheet;
                Pointer.moveTo(testRoot, point.x, point.y);
                mouseClick(testRoot, point.x, point.y);
                tryVerify(() => sheet.opened);
                waitForRendering(testRoot);
                const rows = rowsUnderThePointer(sheet, point);
                compare(rows.under, [], "round " + round);
                compare(rows.hovered, [], "round " + round);

                // The rows still answer the pointer.
                const row = findChild(sheet.contentItem, "row4");
                mouseMove(row, 20, 20);
                tryVerify(() => row.containsMouse);
                mouseMove(testRoot, 5, 5);
                tryVerify(() => !row.containsMouse);
                sheet.close();
                tryVerify(() => !sheet.visible);
            }
        }

        // Opened again while it is still closing, the sheet shows its content.
        function test_reopenedWhileClosing() {
            const sheet = createTemporaryObject(listSheet, testRoot);
            sheet.open();
            tryVerify(() => sheet.opened);
            sheet.close();
            verify(sheet.visible);
            sheet.open();
            tryVerify(() => sheet.opened);
            verify(sheet.contentItem.visible);
            waitForRendering(testRoot);
            verify(findChild(sheet.contentItem, "row0").visible);
        }
    }
}
