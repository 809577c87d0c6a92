import QtQuick
import Brizolet

// Station rows: the current one playing, a favourite, shipped logos and initials.
Rectangle {
    id: scene

    readonly property var shots: ["station-rows"]

    color: Theme.scheme.surface

    function curatedAt(index) {
        return StationsController.curated.get(index);
    }

    function withLogo(n) {
        const list = StationsController.curated;
        for (let i = 0; i < list.count; ++i) {
            if (list.get(i).logoAsset.length > 0 && n-- === 0)
                return list.get(i);
        }
        return list.get(0);
    }

    function prepare(shot) {
        const playing = curatedAt(1);
        if (!PlayerController.hasCurrent) {
            PlayerController.play(playing);
            FakeAudio.completeLoad();
            FavoritesController.toggleFavorite(curatedAt(2));
            FavoritesController.toggleFavorite(playing);
        }
        list.model = [withLogo(0), playing, withLogo(3), curatedAt(2), curatedAt(3), FakeAudio.station("Ράδιο Κύμα 98.4"),
                      FakeAudio.station("98.4"), FakeAudio.station("Sfera Live")];
        return 800;
    }

    Column {
        y: 16
        width: parent.width
        Repeater {
            id: list
            delegate: StationTile {
                required property var modelData
                width: scene.width
                station: modelData
            }
        }
    }
}
