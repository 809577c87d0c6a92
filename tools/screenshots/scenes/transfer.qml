import QtQuick
import Brizolet

// The favorites transfer sheets: what an imported file holds, and the QR code to share.
BrizoletApp {
    id: app

    readonly property var shots: ["import-sheet", "share-qr"]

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
        const host = find(app, item => item.objectName === "transferHost");
        if (host.importSheet)
            host.importSheet.close();
        if (host.shareSheet)
            host.shareSheet.close();
        const list = [];
        for (let i = 0; i < 6; ++i)
            list.push(StationsController.curated.get(i * 2));
        FavoritesController.setFavorites(list.slice(0, 4));
        home.currentTab = 0;
        if (shot === "import-sheet") {
            // A file from another device: two of ours and four new ones.
            FavoritesController.setFavorites(list.slice(2, 6));
            FavoritesTransferUi.exportFile(host);
            FavoritesController.setFavorites(list.slice(0, 4));
            Qt.callLater(() => {
                Snack.hide();
                FakeFileDialogs.answerText(FakeFileDialogs.savedText());
                FavoritesTransferUi.importFile(host);
            });
        } else {
            FavoritesTransferUi.showQr(host);
        }
        return 1200;
    }
}
