import QtQuick
import QtTest
import Brizolet

Item {
    id: testRoot
    width: 460
    height: 860

    Component {
        id: rowsComponent
        Column {
            width: 460
            property alias first: firstTile
            property alias second: secondTile
            StationTile { id: firstTile; width: 460; station: FakeAudio.station("Πρώτος") }
            StationTile { id: secondTile; width: 460; station: FakeAudio.station("Δεύτερος") }
        }
    }
    Component {
        id: tileComponent
        StationTile { width: 460 }
    }

    TestCase {
        name: "StationTile"
        when: windowShown

        function init() {
            if (PlayerController.hasCurrent && PlayerController.status !== PlayerController.Stopped)
                PlayerController.toggle();
            FakeAudio.advance(1000);
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            for (const name of ["Πρώτος", "Δεύτερος"]) {
                const station = FakeAudio.station(name);
                if (FavoritesController.isFavorite(station))
                    FavoritesController.toggleFavorite(station);
            }
        }

        function tapRow(tile) {
            mouseClick(findChild(tile, "stationCard"), 60, 36);
        }

        function curatedWith(test) {
            const list = StationsController.curated;
            for (let i = 0; i < list.count; ++i) {
                if (test(list.get(i)))
                    return list.get(i);
            }
            return null;
        }

        function test_tapPlaysOtherRowsAndTogglesTheCurrentOne() {
            const rows = createTemporaryObject(rowsComponent, testRoot);
            tapRow(rows.first);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            FakeAudio.completeLoad();
            tryCompare(PlayerController, "status", PlayerController.Playing);
            compare(PlayerController.current.name, "Πρώτος");
            verify(rows.first.current && !rows.second.current);

            // Another row while one plays: that station plays.
            tapRow(rows.second);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            compare(PlayerController.current.name, "Δεύτερος");
            verify(rows.second.current && !rows.first.current);
            // The current row while connecting: stops, and stays current.
            tapRow(rows.second);
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            compare(PlayerController.current.name, "Δεύτερος");
            // Again: starts the same station.
            tapRow(rows.second);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            compare(PlayerController.current.name, "Δεύτερος");
        }

        function test_fillAndEqualizerFollowTheCurrentStation() {
            const rows = createTemporaryObject(rowsComponent, testRoot);
            const eq = findChild(rows.first, "tileEqualizer");
            verify(!eq.visible);
            PlayerController.play(rows.first.station);
            tryCompare(PlayerController, "status", PlayerController.Connecting);
            verify(eq.visible);
            verify(!eq.animating);
            FakeAudio.completeLoad();
            tryCompare(eq, "animating", true);
            verify(!findChild(rows.second, "tileEqualizer").visible);
            const card = findChild(rows.first, "stationCard");
            tryCompare(card.background, "color", Theme.scheme.primaryContainer, 1000);
            compare(findChild(rows.second, "stationCard").background.color, Theme.scheme.surfaceContainerLow);
            compare(findChild(rows.first, "stationName").color, Theme.scheme.onPrimaryContainer);
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            verify(!eq.visible);
        }

        function test_starTogglesTheFavoriteAndNeverPlays() {
            PlayerController.play(FakeAudio.station("Άλλος"));
            PlayerController.toggle();
            tryCompare(PlayerController, "status", PlayerController.Stopped);
            const rows = createTemporaryObject(rowsComponent, testRoot);
            const star = findChild(rows.first, "favoriteStar");
            compare(star.toolTip, "Προσθήκη στα αγαπημένα");
            compare(star.iconName, "star_border");
            compare(star.iconColor, Theme.scheme.outline);
            mouseClick(star);
            verify(FavoritesController.isFavorite(rows.first.station));
            tryCompare(star, "toolTip", "Αφαίρεση από αγαπημένα");
            compare(star.iconName, "star");
            compare(star.iconColor, Qt.color("#ffb300"));
            verify(!findChild(rows.second, "favoriteStar").toolTip.startsWith("Αφαίρεση"));
            mouseClick(star);
            tryCompare(star, "toolTip", "Προσθήκη στα αγαπημένα");
            compare(PlayerController.status, PlayerController.Stopped);
            compare(PlayerController.current.name, "Άλλος");
        }

        // The hover tint and the press ripple are built on the first hover and press, and follow
        // the row's state and the press point.
        function test_hoverTintAndPressRipple() {
            const tile = createTemporaryObject(tileComponent, testRoot, { station: FakeAudio.station("Πρώτος") });
            const card = findChild(tile, "stationCard");
            compare(findChild(card, "stateTint"), null);
            compare(findChild(card, "ripple"), null);
            mouseMove(card, 100, 30);
            tryVerify(() => findChild(card, "stateTint") !== null);
            const fill = findChild(card, "stateTintFill");
            tryCompare(fill, "opacity", Theme.hoverOpacity);
            mousePress(card, 120, 40);
            const ripple = findChild(card, "ripple");
            verify(ripple !== null);
            compare(ripple.owner.pressPoint, Qt.point(120, 40));
            verify(ripple.visible, "the ripple spreads while pressed");
            tryCompare(fill, "opacity", Theme.pressOpacity);
            mouseRelease(card, 120, 40);
            mouseMove(testRoot, 5, 850);
            tryCompare(fill, "opacity", 0);
            tryCompare(ripple, "visible", false);
            FakeAudio.completeLoad();
        }

        function test_logoSources() {
            const plain = createTemporaryObject(tileComponent, testRoot, { station: FakeAudio.station("Ράδιο Ένα") });
            compare(findChild(plain, "initials").text, "ΡΈ");
            verify(findChild(plain, "initials").visible);
            verify(!findChild(plain, "logoImage").visible);

            const shipped = curatedWith(s => s.logoAsset.length > 0);
            verify(shipped !== null);
            const withAsset = createTemporaryObject(tileComponent, testRoot, { station: shipped });
            const image = findChild(withAsset, "logoImage");
            tryCompare(image, "status", StationLogoImage.Ready);
            verify(image.visible);
            verify(!findChild(withAsset, "initials").visible);
        }
    }
}
