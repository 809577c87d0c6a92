import QtQuick
import Brizolet

// The favorites tab: large cards with one playing, compact cards, edit mode and the empty state.
BrizoletApp {
    id: app

    readonly property var shots: ["favorites-grid", "favorites-compact", "favorites-edit", "favorites-empty"]

    function find(item, test) {
        if (test(item))
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], test);
            if (found)
                return found;
        }
        return null;
    }

    function prepare(shot) {
        app.showScreen("home");
        const home = find(app, item => item.currentTab !== undefined && item.stationsTab !== undefined);
        const tab = find(app, item => item.setEditing !== undefined && item.reordered !== undefined);
        tab.setEditing(false);
        Snack.hide();
        if (shot === "favorites-empty") {
            FavoritesController.setFavorites([]);
        } else {
            const list = [];
            for (let i = 0; i < 7; ++i)
                list.push(StationsController.curated.get(i * 3));
            FavoritesController.setFavorites(list);
            if (!PlayerController.hasCurrent) {
                PlayerController.play(list[1]);
                FakeAudio.completeLoad();
                FakeAudio.sendTitle("Μάρκος Βαμβακάρης - Φραγκοσυριανή");
            }
        }
        FavoritesController.setCompactFavorites(shot === "favorites-compact");
        if (shot === "favorites-edit")
            tab.setEditing(true);
        home.currentTab = 0;
        return 900;
    }
}
