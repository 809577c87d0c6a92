pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The visible half of the favorites transfer flows for one screen: the messages, the import
// sheet, the app's own file chooser, the QR share sheet and the scan screen. Flows started with
// this item as their context report here.
Item {
    id: root

    // The sheet that is open now, for tests and screenshots.
    property var importSheet: null
    property var shareSheet: null
    readonly property alias fileSheet: files.sheet

    function openShareSheet() {
        if (shareSheet)
            shareSheet.close();
        shareSheet = shareSheetComponent.createObject(root);
        shareSheet.open();
    }

    function openScanner() {
        Navigation.push(scanScreenComponent, {});
    }

    Connections {
        target: FavoritesTransferUi
        function onMessageReady(context: QtObject, text: string) {
            if (context !== root)
                return;
            Snack.hide();
            Snack.show(text);
        }
        function onImportReady(context: QtObject, pending: ImportPending) {
            if (context !== root)
                return;
            if (root.importSheet)
                root.importSheet.close();
            root.importSheet = importSheetComponent.createObject(root, { pending: pending });
            root.importSheet.open();
        }
    }

    FileChooserHost {
        id: files
        screen: root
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
