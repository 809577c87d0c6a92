pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The visible half of the favorites transfer flows for one screen: FavoritesTransferUi calls
// back here to show a message, the import sheet, the QR share sheet or the scan screen.
Item {
    id: root

    // The sheet that is open now, for tests and screenshots.
    property var importSheet: null
    property var shareSheet: null

    function showMessage(text) {
        Snack.hide();
        Snack.show(text);
    }

    function confirm(pending) {
        if (importSheet)
            importSheet.close();
        importSheet = importSheetComponent.createObject(root, { pending: pending });
        importSheet.open();
    }

    function openShareSheet() {
        if (shareSheet)
            shareSheet.close();
        shareSheet = shareSheetComponent.createObject(root);
        shareSheet.open();
    }

    function openScanner() {
        Navigation.push(scanScreenComponent, {});
    }

    Component {
        id: importSheetComponent
        ImportSheet {
            id: sheet
            onClosed: {
                if (root.importSheet === sheet)
                    root.importSheet = null;
                sheet.destroy();
            }
        }
    }

    Component {
        id: shareSheetComponent
        ShareQrSheet {
            id: sheet
            onExportRequested: FavoritesTransferUi.exportFile(root)
            onClosed: {
                if (root.shareSheet === sheet)
                    root.shareSheet = null;
                sheet.destroy();
            }
        }
    }

    // Named by its file so that the scan screen, and Qt Multimedia with it, load when it opens
    // rather than with the favorites tab at start-up.
    Component {
        id: scanScreenComponent
        Loader {
            id: scanPage
            objectName: "scanScreenPage"
            source: Qt.resolvedUrl("ScanQrScreen.qml")
            Connections {
                target: scanPage.item
                ignoreUnknownSignals: true
                function onAccepted(payload: string) {
                    Navigation.pop();
                    FavoritesTransferUi.importQr(root, payload);
                }
            }
        }
    }
}
