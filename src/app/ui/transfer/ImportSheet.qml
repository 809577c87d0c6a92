pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// What an import found, with the choice to add the new stations or replace the own favorites.
// Shows a progress ring while the result is still on its way.
BottomSheet {
    id: root

    // An ImportPending.
    property var pending: null

    fullHeight: true

    // Closes the sheet and reports the result, with an undo when one is given.
    function done(text: string, undo: var) {
        close();
        Snack.hide();
        if (undo)
            Snack.show(text, { label: "Αναίρεση", run: undo });
        else
            Snack.show(text);
    }

    Column {
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 16

        Column {
            objectName: "importSearching"
            visible: !root.pending || !root.pending.ready
            width: parent.width - 48
            topPadding: 32
            bottomPadding: 32
            spacing: 16
            ProgressRing {
                anchors.horizontalCenter: parent.horizontalCenter
                running: parent.visible
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                role: "bodyMedium"
                text: "Αναζήτηση σταθμών…"
            }
        }

        ImportChoice {
            visible: root.pending !== null && root.pending.ready
            width: parent.width - 48
            pending: root.pending
            onFinished: (text, undo) => root.done(text, undo)
            onCloseRequested: root.close()
        }
    }
}
