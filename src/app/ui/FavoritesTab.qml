pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The favorites tab: a header with the size toggle, QR, edit and transfer buttons over a grid of
// favorite cards that ends in the add card, the add-stream button and the sponsor banner. In edit
// mode cards are dragged to reorder and removed with an undo. Without favorites, an empty state.
Item {
    id: root

    property real bottomInset: 0
    signal browseRequested
    // A drop that moved a card, before the favorites are rewritten.
    signal reordered(int from, int to)

    property bool _editing: false
    readonly property bool _empty: FavoritesController.favorites.count === 0
    readonly property bool editing: _editing && !_empty
    readonly property bool compact: FavoritesController.compactFavorites

    readonly property real _maxCell: compact ? 104 : 180
    readonly property real _spacing: compact ? 8 : 12
    readonly property real _ratio: compact ? 0.84 : 0.78
    readonly property real _gridWidth: Math.max(0, Math.min(width, Theme.maxContentWidth) - 32)
    readonly property int columns: Math.max(1, Math.ceil(_gridWidth / (_maxCell + _spacing)))
    readonly property real cellWidth: (_gridWidth - (columns - 1) * _spacing) / columns
    readonly property real cellHeight: cellWidth / _ratio

    // Edit-mode drag: the favorite picked up, the cell it would land in, and where its top-left
    // corner is now in the grid's content coordinates.
    property int _dragFrom: -1
    property int _dragTo: -1
    property point _dragCorner
    property point _grabOffset
    property bool _settling: false

    on_EmptyChanged: if (_empty) _editing = false

    function setEditing(on: bool) {
        if (_editing)
            Snack.hide();
        _editing = on;
    }

    function _remove(station) {
        const position = FavoritesController.removeFavorite(station);
        Snack.hide();
        Snack.show((station.isCustom ? "Διαγράφηκε: " : "Αφαιρέθηκε: ") + station.name,
                   { label: "Αναίρεση", run: () => FavoritesController.restoreFavorite(station, position) });
    }

    // Adding a stream can first send the listener to the full station list.
    function _addCustom() {
        const sheet = customSheet.createObject(root, {
            browseAll: () => {
                StationsController.setShowAll(true);
                root.browseRequested();
            }
        }) as CustomStationSheet;
        sheet.open();
    }

    function _edit(station) {
        const sheet = customSheet.createObject(root, { editing: station }) as CustomStationSheet;
        sheet.open();
    }

    // The grid's keys: arrows, Home and End move the focus among the cards; in edit mode
    // Ctrl+arrow moves the focused card and Delete removes it (with the undo).
    function _gridKey(event): bool {
        const cell = ViewKeys.focusedDelegate(grid);
        if (!cell || cell.index === undefined)
            return false;
        const count = FavoritesController.favorites.count;
        if (editing && event.modifiers === Qt.ControlModifier) {
            const step = event.key === Qt.Key_Left ? -1 : event.key === Qt.Key_Right ? 1
                       : event.key === Qt.Key_Up ? -columns : event.key === Qt.Key_Down ? columns : 0;
            if (step === 0)
                return false;
            const to = Math.max(0, Math.min(count - 1, cell.index + step));
            if (to !== cell.index) {
                reordered(cell.index, to);
                FavoritesController.reorderFavorite(cell.index, to);
                ViewKeys.focusFrom(grid, to, 1);
            }
            return true;
        }
        if (editing && event.key === Qt.Key_Delete && event.modifiers === Qt.NoModifier) {
            const index = cell.index;
            _remove(cell.station);
            // The focus goes on to the card that takes its place, or the one before the last.
            if (!ViewKeys.focusFrom(grid, Math.min(index, FavoritesController.favorites.count - 1), -1))
                editButton.forceActiveFocus(Qt.ShortcutFocusReason);
            return true;
        }
        return ViewKeys.navigate(grid, event, columns);
    }

    function _cellOrigin(index: int): point {
        return Qt.point((index % columns) * (cellWidth + _spacing), Math.floor(index / columns) * (cellHeight + _spacing));
    }

    function _cellAt(x: real, y: real): int {
        const count = FavoritesController.favorites.count;
        const column = Math.max(0, Math.min(columns - 1, Math.floor(x / (cellWidth + _spacing))));
        const row = Math.max(0, Math.floor(y / (cellHeight + _spacing)));
        return Math.max(0, Math.min(count - 1, row * columns + column));
    }

    function _drop() {
        const from = _dragFrom;
        const to = _dragTo;
        _settling = true;
        _dragFrom = -1;
        _dragTo = -1;
        if (from >= 0 && to >= 0 && from !== to) {
            reordered(from, to);
            FavoritesController.reorderFavorite(from, to);
        }
        _settling = false;
    }

    TransferHost {
        id: transfer
        objectName: "transferHost"
    }

    Component {
        id: customSheet
        CustomStationSheet {
            objectName: "customStationSheet"
        }
    }

    CardActionSheet {
        id: actionSheet
        objectName: "cardActionSheet"
        onChosen: action => {
            const station = actionSheet.station;
            if (action === "remove")
                FavoritesController.toggleFavorite(station);
            else if (FavoritesController.isFavorite(station)) // its card is still on screen
                root._edit(station);
        }
    }

    Item {
        id: header
        objectName: "favoritesHeader"
        visible: !root._empty
        width: Math.min(parent.width, Theme.maxContentWidth)
        anchors.horizontalCenter: parent.horizontalCenter
        height: 48

        IconButton {
            id: sizeToggle
            objectName: "sizeToggle"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            iconName: "grid_view"
            selectedIcon: "apps"
            selected: root.compact
            toolTip: root.compact ? "Μεγάλες κάρτες" : "Μικρές κάρτες"
            onClicked: FavoritesController.setCompactFavorites(!root.compact)
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            IconButton {
                objectName: "qrButton"
                visible: !root.editing
                anchors.verticalCenter: parent.verticalCenter
                iconName: "qr_code_2"
                toolTip: "Κοινοποίηση με QR"
                onClicked: transfer.openShareSheet()
            }
            AppButton {
                id: editButton
                objectName: "editButton"
                anchors.verticalCenter: parent.verticalCenter
                variant: "text"
                iconName: root.editing ? "check" : "edit"
                text: root.editing ? "Τέλος" : "Επεξεργασία"
                onClicked: root.setEditing(!root.editing)
            }
            TransferMenu {
                objectName: "transferMenuButton"
                visible: !root.editing
                anchors.verticalCenter: parent.verticalCenter
                host: transfer
            }
        }
    }

    GridView {
        id: grid
        objectName: "favoritesGrid"
        visible: !root._empty
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        // The last column's spacing hangs into the right margin.
        x: (root.width - Math.min(root.width, Theme.maxContentWidth)) / 2 + 16
        width: root._gridWidth + root._spacing
        clip: true
        cellWidth: root.cellWidth + root._spacing
        cellHeight: root.cellHeight + root._spacing
        boundsBehavior: Flickable.StopAtBounds
        model: FavoritesController.favorites
        interactive: root._dragFrom < 0
        keyNavigationEnabled: false
        Keys.onPressed: event => event.accepted = root._gridKey(event)

        delegate: Item {
            id: cell
            required property int index
            required property var station
            readonly property bool dragged: root._dragFrom === index
            readonly property int visualIndex: {
                const from = root._dragFrom;
                const to = root._dragTo;
                if (from < 0 || index === from)
                    return index;
                if (from < to && index > from && index <= to)
                    return index - 1;
                if (to < from && index >= to && index < from)
                    return index + 1;
                return index;
            }
            width: root.cellWidth
            height: root.cellHeight
            z: dragged ? 2 : 0

            FavoriteCard {
                id: card
                objectName: "card:" + cell.station.id
                station: cell.station
                editing: root.editing
                compact: root.compact
                dragSpace: grid.contentItem
                width: parent.width
                height: parent.height
                scale: cell.dragged ? 1.05 : 1
                x: cell.dragged ? root._dragCorner.x - root._cellOrigin(cell.index).x
                                : root._cellOrigin(cell.visualIndex).x - root._cellOrigin(cell.index).x
                y: cell.dragged ? root._dragCorner.y - root._cellOrigin(cell.index).y
                                : root._cellOrigin(cell.visualIndex).y - root._cellOrigin(cell.index).y
                Behavior on x { enabled: !cell.dragged && !root._settling; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                Behavior on y { enabled: !cell.dragged && !root._settling; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                Behavior on scale { NumberAnimation { duration: 150 } }

                onRemoveRequested: root._remove(cell.station)
                onEditRequested: root._edit(cell.station)
                onActionsRequested: {
                    actionSheet.station = cell.station;
                    actionSheet.open();
                }
                onDragStarted: at => {
                    const origin = root._cellOrigin(cell.index);
                    root._grabOffset = Qt.point(at.x - origin.x, at.y - origin.y);
                    root._dragCorner = origin;
                    root._dragFrom = cell.index;
                    root._dragTo = cell.index;
                }
                onDragMoved: at => {
                    root._dragCorner = Qt.point(at.x - root._grabOffset.x, at.y - root._grabOffset.y);
                    root._dragTo = root._cellAt(root._dragCorner.x + root.cellWidth / 2,
                                                root._dragCorner.y + root.cellHeight / 2);
                }
                onDragEnded: root._drop()
            }
        }

        // What follows the cards: the add card in the next cell, then the add-stream button and the
        // banner. It hangs below the cards in the bottom margin (a footer would start a new row),
        // placed in the content so that it scrolls with them: an item declared in a view is
        // otherwise a child of the view itself and stays put. (A footer component cannot be used
        // either: the toolkit refuses to build a bound component in the view's context.)
        bottomMargin: tail.height
        Item {
            id: tail
            parent: grid.contentItem
            readonly property int count: FavoritesController.favorites.count
            readonly property bool newRow: count % root.columns === 0
            readonly property real rowHeight: root.cellHeight + root._spacing
            y: Math.ceil(count / root.columns) * rowHeight
            width: grid.width
            height: root.editing ? root.bottomInset + 16 : (newRow ? rowHeight : 0) + after.height

            AddStationCard {
                objectName: "addStationCard"
                visible: !root.editing
                compact: root.compact
                x: (tail.count % root.columns) * (root.cellWidth + root._spacing)
                y: tail.newRow ? 0 : -tail.rowHeight
                width: root.cellWidth
                height: root.cellHeight
                onClicked: root.browseRequested()
            }
            Column {
                id: after
                visible: !root.editing
                y: tail.newRow ? tail.rowHeight : 0
                width: root._gridWidth
                bottomPadding: root.bottomInset + 16
                AddStreamButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    onClicked: root._addCustom()
                }
                Item { width: 1; height: 24 }
                SponsorBanner {
                    objectName: "sponsorBanner"
                    width: parent.width
                }
            }
        }

        SmoothScrollController { flickable: grid }
    }

    ViewTabOrder {
        view: grid
        tail: tail
        bottomInset: root.bottomInset
    }

    EmptyState {
        objectName: "favoritesEmpty"
        visible: root._empty
        anchors.fill: parent
        anchors.bottomMargin: root.bottomInset
        icon: "star_border"
        title: "Κανένα αγαπημένο ακόμα"
        message: "Πάτησε το αστεράκι σε έναν σταθμό\nγια να τον βρίσκεις εδώ."
        Column {
            AppButton {
                objectName: "browseButton"
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "radio"
                text: "Βρες σταθμούς"
                onClicked: root.browseRequested()
            }
            Item { width: 1; height: 8 }
            AddStreamButton {
                anchors.horizontalCenter: parent.horizontalCenter
                onClicked: root._addCustom()
            }
            TransferMenu {
                objectName: "importMenuButton"
                anchors.horizontalCenter: parent.horizontalCenter
                importOnly: true
                host: transfer
                labelled: true
            }
        }
    }
}
