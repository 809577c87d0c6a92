import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: sheetComponent
        ThemeSheet {}
    }

    TestCase {
        name: "ThemeSheet"
        when: windowShown

        function init() {
            ThemeController.mode = ThemeController.System;
            ThemeController.setSeed(undefined);
            ThemeController.setGradient(true);
        }

        function openSheet() {
            const sheet = createTemporaryObject(sheetComponent, testRoot);
            sheet.open();
            tryCompare(sheet, "opened", true);
            return sheet;
        }

        function test_segmentsChangeTheMode() {
            const sheet = openSheet();
            const dark = findChild(sheet.contentItem, "segment:dark");
            mouseClick(dark);
            compare(ThemeController.mode, ThemeController.Dark);
            verify(dark.isSelected);
            verify(Theme.dark);
            mouseClick(findChild(sheet.contentItem, "segment:light"));
            compare(ThemeController.mode, ThemeController.Light);
            verify(!Theme.dark);
        }

        function test_swatchesChooseTheAccent() {
            const sheet = openSheet();
            const device = findChild(sheet.contentItem, "swatch:Χρώματα συσκευής");
            verify(device.selected);
            compare(findChild(device, "swatchIcon").name, "check");

            const yellow = findChild(sheet.contentItem, "swatch:Κίτρινο");
            const primaryBefore = Theme.lightScheme.primary;
            mouseClick(yellow);
            verify(Qt.colorEqual(ThemeController.seed, "#FBC02D"));
            // The whole app takes the new accent.
            verify(Qt.colorEqual(Theme.lightScheme.primary, ColorSchemes.fidelity("#FBC02D", false).primary));
            verify(!Qt.colorEqual(Theme.lightScheme.primary, primaryBefore));
            tryCompare(yellow, "selected", true);
            verify(!device.selected);
            // A light colour gets a black check mark, a dark one a white mark.
            const mark = findChild(yellow, "swatchIcon").color;
            verify(mark.r === 0 && mark.g === 0 && Math.abs(mark.a - 0.87) < 0.01, String(mark));
            const blue = findChild(sheet.contentItem, "swatch:Μπλε");
            mouseClick(blue);
            tryCompare(blue, "selected", true);
            verify(Qt.colorEqual(findChild(blue, "swatchIcon").color, "white"), String(findChild(blue, "swatchIcon").color));

            mouseClick(device);
            compare(ThemeController.seed, undefined);
            verify(device.selected);
        }

        function test_choosingTheChosenColourDoesNotNotify() {
            const sheet = openSheet();
            const red = findChild(sheet.contentItem, "swatch:Κόκκινο");
            mouseClick(red);
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"seedChanged\" }", testRoot);
            spy.target = ThemeController;
            mouseClick(red);
            compare(spy.count, 0);
        }

        function test_gradientSwitch() {
            const sheet = openSheet();
            const row = findChild(sheet.contentItem, "gradientRow");
            mouseClick(row);
            compare(ThemeController.gradient, false);
            mouseClick(row);
            compare(ThemeController.gradient, true);
        }

        // The outline and both dividers lie over the segments' fills, on the segments' edges,
        // whichever segment is selected.
        function test_segmentLinesOverTheSelection_data() {
            return [{ tag: "first", mode: ThemeController.System }, { tag: "middle", mode: ThemeController.Light },
                    { tag: "last", mode: ThemeController.Dark }];
        }
        function test_segmentLinesOverTheSelection(data) {
            ThemeController.mode = data.mode;
            const sheet = openSheet();
            const light = findChild(sheet.contentItem, "segment:light");
            const dark = findChild(sheet.contentItem, "segment:dark");
            const fills = light.parent;
            const segments = fills.parent;
            const order = Array.from(segments.children);
            const lines = order.filter(item => item.objectName === "segmentDivider" || item.objectName === "segmentsOutline");
            compare(lines.length, 3);
            for (const line of lines) {
                verify(line.visible && line.width >= 1);
                verify(order.indexOf(line) > order.indexOf(fills) && line.z >= fills.z, line.objectName + " is drawn over the fills");
            }
            const dividers = lines.filter(item => item.objectName === "segmentDivider").map(item => item.x).sort((a, b) => a - b);
            compare(dividers, [light.x, dark.x]);
            // Segments meet on whole pixels, without a gap or an overlap.
            compare(light.x, Math.round(light.x));
            compare(findChild(sheet.contentItem, "segment:system").width, light.x);
            compare(light.x + light.width, dark.x);
        }
    }
}
