pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The favorites as a QR code for another device, or the file export when they do not fit one.
BottomSheet {
    id: root

    signal exportRequested

    fullHeight: true

    Column {
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 16
        readonly property real innerWidth: width - 48

        AppText {
            width: parent.innerWidth
            role: "titleLarge"
            weight: 800
            text: "Κοινοποίηση με QR"
        }
        Item { width: 1; height: 4 }
        AppText {
            objectName: "shareHint"
            width: parent.innerWidth
            role: "bodyMedium"
            color: Theme.scheme.onSurfaceVariant
            wrapMode: Text.Wrap
            text: code.valid ? "Σάρωσέ το με το Μπουλάκι στο κινητό: Αγαπημένα › ⋮ › Σάρωση QR."
                             : "Τα αγαπημένα σου είναι πολλά για ένα QR. Μετέφερέ τα με αρχείο."
        }
        Item { width: 1; height: 20 }
        AppButton {
            objectName: "shareExportButton"
            visible: !code.valid
            iconName: "save"
            text: "Εξαγωγή σε αρχείο"
            onClicked: {
                root.close();
                root.exportRequested();
            }
        }
        FavoritesQr {
            id: code
            objectName: "shareCode"
            visible: valid
            anchors.horizontalCenter: parent.horizontalCenter
            availableWidth: parent.innerWidth
            payload: root.visible ? FavoritesTransferUi.favoritesPayload() : ""
        }
        Item { visible: code.valid; width: 1; height: 12 }
        AppText {
            objectName: "shareCount"
            visible: code.valid
            width: parent.innerWidth
            role: "titleSmall"
            horizontalAlignment: Text.AlignHCenter
            text: FavoritesTransferUi.stationsText(FavoritesController.favorites.count)
        }
    }
}
