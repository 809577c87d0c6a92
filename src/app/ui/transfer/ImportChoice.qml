pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The finished import: how many stations were found, how many are new or missing, their names,
// and the buttons to add the new ones or replace the favorites.
Column {
    id: root

    // An ImportPending that is ready.
    property var pending: null
    signal finished(string text, var undo)
    signal closeRequested

    readonly property bool _ready: pending !== null && pending.ready
    readonly property int found: _ready ? pending.count : 0
    readonly property int missing: _ready ? pending.missing : 0
    // The favorites count goes in as an argument so that the binding follows it (the compiled form
    // of a bare read that discards its value drops the dependency).
    readonly property int freshCount: _freshCount(FavoritesController.favorites.count)
    function _freshCount(favoritesCount: int): int {
        return _ready ? pending.newCount() : 0;
    }
    readonly property bool hasFavorites: FavoritesController.favorites.count > 0

    AppText {
        objectName: "importTitle"
        width: parent.width
        role: "titleLarge"
        weight: 800
        wrapMode: Text.Wrap
        text: root.found === 0 ? "Δεν βρέθηκαν σταθμοί"
            : root.found === 1 ? "Βρέθηκε 1 σταθμός"
            : "Βρέθηκαν " + root.found + " σταθμοί"
    }
    Item { width: 1; height: 4 }
    AppText {
        objectName: "importNewLine"
        visible: root.found > 0
        width: parent.width
        role: "bodyMedium"
        color: Theme.scheme.onSurfaceVariant
        wrapMode: Text.Wrap
        readonly property int known: root.found - root.freshCount
        // One station that is there already takes the singular, as one new one does.
        text: (root.freshCount === 1 ? "1 νέος" : root.freshCount + " νέοι")
              + (known > 0 ? " · " + (known === 1 ? "1 υπάρχει ήδη" : known + " υπάρχουν ήδη") : "")
    }
    AppText {
        objectName: "importMissingLine"
        visible: root.missing > 0
        width: parent.width
        role: "bodyMedium"
        color: Theme.scheme.onSurfaceVariant
        wrapMode: Text.Wrap
        text: FavoritesTransferUi.missingText(root.missing)
    }
    Item { visible: root.found > 0; width: 1; height: 12 }
    AppText {
        objectName: "importNames"
        visible: root.found > 0
        width: parent.width
        role: "bodyMedium"
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        mayElide: true
        text: root._ready ? root.pending.names.join(" · ") : ""
    }
    Item { width: 1; height: 20 }
    AppButton {
        objectName: "importAddButton"
        visible: root.freshCount > 0
        width: parent.width
        iconName: "star"
        text: "Πρόσθεσε στα αγαπημένα"
        onClicked: {
            const added = root.freshCount;
            root.pending.add();
            root.finished(added === 1 ? "Προστέθηκε 1 σταθμός" : "Προστέθηκαν " + added + " σταθμοί", null);
        }
    }
    AppButton {
        objectName: "importCloseButton"
        visible: root.freshCount === 0
        width: parent.width
        variant: "tonal"
        text: root.found > 0 ? "Τα έχεις ήδη όλα" : "Κλείσιμο"
        onClicked: root.closeRequested()
    }
    Item { visible: replace.visible; width: 1; height: 8 }
    AppButton {
        id: replace
        objectName: "importReplaceButton"
        visible: root.hasFavorites && root.found > 0
        width: parent.width
        variant: "text"
        text: "Αντικατάστησε τα δικά μου"
        contentItem: AppText {
            role: "labelLarge"
            text: replace.text
            color: Theme.scheme.error
            horizontalAlignment: Text.AlignHCenter
        }
        onClicked: {
            const pending = root.pending;
            pending.replace();
            root.finished("Τα αγαπημένα αντικαταστάθηκαν", () => pending.undoReplace());
        }
    }
}
