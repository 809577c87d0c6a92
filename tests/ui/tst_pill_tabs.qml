import QtQuick
import QtTest
import Brizolet

// The tab pill: placed at once on the selected tab when the bar gets its width (the first layout
// and any resize), sliding only when the selection changes.
TestCase {
    id: testCase
    name: "PillTabs"
    when: windowShown
    width: 460
    height: 200

    Component {
        id: pills
        PillTabs {}
    }

    function pillAt(width, index) {
        return 4 + index * (width - 8) / 2;
    }

    function test_placedWithoutSliding_data() {
        return [
            { tag: "stations tab at the first layout", index: 1, width: 428 },
            { tag: "favorites tab at the first layout", index: 0, width: 428 },
            { tag: "stations tab in a wide window", index: 1, width: 688 }
        ];
    }

    function test_placedWithoutSliding(data) {
        // Created without a width, as in the window before its first layout.
        const tabs = createTemporaryObject(pills, testCase, { currentIndex: data.index });
        const pill = findChild(tabs, "pillIndicator");
        verify(pill);
        tabs.width = data.width;
        compare(pill.x, pillAt(data.width, data.index));
        wait(60);
        compare(pill.x, pillAt(data.width, data.index));
        // A resize moves it along at once as well.
        tabs.width = data.width - 100;
        compare(pill.x, pillAt(data.width - 100, data.index));
    }

    function test_tabChangeSlides() {
        const tabs = createTemporaryObject(pills, testCase, { currentIndex: 0, width: 428 });
        const pill = findChild(tabs, "pillIndicator");
        compare(pill.x, pillAt(428, 0));
        tabs.currentIndex = 1;
        verify(pill.x < pillAt(428, 1));
        tryCompare(pill, "x", pillAt(428, 1), 2000);
    }
}
