import QtQuick
import QtTest
import Brizolet

// Created objects go under a plain root item: a TestCase root is not part of the window's tree.
Item {
    id: testRoot
    width: 400
    height: 400

TestCase {
    id: testCase
    name: "SmoothScroll"
    when: windowShown

    Component {
        id: listComponent
        ListView {
            id: view
            width: 300
            height: 300
            model: 100
            delegate: Rectangle { width: 300; height: 50; color: index % 2 ? "white" : "lightgrey" }
            property alias controller: smooth
            SmoothScrollController { id: smooth; flickable: view }
        }
    }

    Component {
        id: rowComponent
        Item {
            width: 300
            height: 300
            property alias row: row
            property alias list: list
            ListView {
                id: row
                width: 300
                height: 40
                orientation: ListView.Horizontal
                model: 30
                delegate: Rectangle { width: 80; height: 40; border.width: 1 }
                SmoothScrollController { id: rowScroll; flickable: row; orientation: Qt.Horizontal }
                HorizontalWheelScroll { controller: rowScroll; target: row }
            }
            ListView {
                id: list
                y: 50
                width: 300
                height: 250
                model: 50
                delegate: Rectangle { width: 300; height: 50; border.width: 1 }
                SmoothScrollController { flickable: list }
            }
        }
    }

    function test_threeQuickStepsAddUp() {
        const list = createTemporaryObject(listComponent, testRoot);
        for (let i = 0; i < 3; ++i) {
            mouseWheel(list, 150, 150, 0, -120);
            wait(30);
        }
        tryCompare(list, "contentY", 300, 2000);
        wait(300);
        compare(list.contentY, 300);
    }

    function test_stepAtTheEndDoesNothing() {
        const list = createTemporaryObject(listComponent, testRoot);
        list.contentY = 50 * 100 - 300;
        mouseWheel(list, 150, 150, 0, -120);
        verify(!list.controller.animating);
        compare(list.contentY, 4700);
        mouseWheel(list, 150, 150, 0, 120);
        tryCompare(list, "contentY", 4600, 2000);
    }

    function test_verticalWheelScrollsARowSideways() {
        const item = createTemporaryObject(rowComponent, testRoot);
        mouseWheel(item.row, 100, 20, 0, -120);
        tryCompare(item.row, "contentX", 100, 2000);
        compare(item.list.contentY, 0);
        // A wheel over the list below scrolls the list, not the row.
        mouseWheel(item.list, 100, 100, 0, -120);
        tryCompare(item.list, "contentY", 100, 2000);
        compare(item.row.contentX, 100);
    }
}
}
