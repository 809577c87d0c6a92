import QtQuick
import Brizolet

// Not bound: each list delegate loads its row's component, and a loader cannot create bound
// components; the row components read their delegate's `row` and the tab's `root`.
// qmllint disable unqualified
// The stations tab: search field, category chips and one list holding the all-stations switch,
// the curated stations and, with the switch on, the directory's stations with their loading and
// error states. All filtering is the stations controller's; the tab forwards input and shows
// its lists.
Item {
    id: root

    property real bottomInset: 0
    property colorScheme scheme: Theme.scheme
    property alias searchField: search
    property alias chips: chips
    property alias list: list

    readonly property bool _showAll: StationsController.showAll
    property real _switchRowHeight: 80
    // A retry puts the progress row where the error row was, at the error row's height, so the
    // list and the button under the pointer stay where they are.
    property real _errorRowHeight: 0
    property bool _retrying: false
    // How far the list reaches below the tab while its reuse pool is being filled.
    property real _poolExtent: 0
    property bool _poolFilled: false
    readonly property bool _loading: StationsController.loadState === StationsController.Loading
    on_LoadingChanged: if (!_loading) _retrying = false

    // Escape in the search field: the screen takes the focus back.
    signal searchLeft

    // The reuse pool starts empty, and a keystroke that brings stations in above the rows on
    // screen builds a screenful of new rows (the view places the new rows before it lets the old
    // ones go). So once, when the listener is about to type, the list builds one screenful more
    // than it shows and lets it go into the pool, all before the next frame.
    function _fillRowPool() {
        if (_poolFilled || list.height <= 0)
            return;
        _poolFilled = true;
        // At the end of the list the taller view moves up to stay within the rows.
        const y = list.contentY;
        _poolExtent = list.height;
        list.forceLayout();
        _poolExtent = 0;
        list.contentY = y;
        list.forceLayout();
    }

    function focusSearch() {
        search.forceActiveFocus();
    }

    // The custom station sheet, offering the full list while it is off. By name, so that its
    // types load when it first opens.
    function openCustomStationSheet() {
        const sheet = Qt.createComponent("CustomStationSheet.qml").createObject(root, {
            objectName: "customStationSheet",
            browseAll: StationsController.showAll ? null : () => StationsController.setShowAll(true)
        }) as BottomSheet;
        sheet.open();
        return sheet;
    }

    // Just after the focus arrives, outside the focus change itself.
    Timer {
        id: poolFill
        interval: 0
        onTriggered: root._fillRowPool()
    }

    SearchField {
        id: search
        objectName: "stationSearch"
        x: 16
        y: 4
        width: root.width - 32
        scheme: root.scheme
        Component.onCompleted: text = StationsController.query
        onTextChanged: StationsController.setQuery(text)
        onCleared: StationsController.setQuery("")
        onActiveFocusChanged: if (activeFocus && !root._poolFilled) poolFill.start()
        Keys.onEscapePressed: root.searchLeft()
        // Down goes on to the list's first row.
        Keys.onDownPressed: event => event.accepted = ViewKeys.focusFrom(list, 0, 1)
    }

    CategoryChips {
        id: chips
        anchors.top: search.bottom
        width: root.width
        height: 56
        scheme: root.scheme
    }

    ListView {
        id: list
        objectName: "stationList"
        anchors.top: chips.bottom
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -root._poolExtent
        width: root.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // A keystroke scrolls new stations into view; reused rows spare building them afresh.
        reuseItems: true
        // No rows built ahead of the visible ones: the view builds those in the same frame, so a
        // keystroke that brings new stations would pay for a third more rows than it shows.
        // Scrolling builds each row as it enters instead, the same number in all.
        cacheBuffer: 0
        // The view's own highlight is an empty item that would otherwise glide to each new current
        // row (the first one as the switch card settles at start), redrawing the window for
        // nothing.
        highlightMoveDuration: 0
        highlightResizeDuration: 0
        // Rows stay keyed to their stations: a keystroke moves rows in and out instead of
        // rebuilding them, and position changes are not animated.
        model: StationsTabRows {
            curated: StationsController.curated
            extra: StationsController.extra
            showAll: StationsController.showAll
            loadState: StationsController.loadState
        }
        onDraggingChanged: if (dragging) search.focus = false
        // Arrows, Home and End move among the rows; Up from the first row goes back to the search.
        keyNavigationEnabled: false
        Keys.onPressed: event => {
            if (ViewKeys.navigate(list, event, 0))
                event.accepted = true;
            else if (event.key === Qt.Key_Up && event.modifiers === Qt.NoModifier && ViewKeys.focusedDelegate(list)) {
                search.forceActiveFocus(Qt.ShortcutFocusReason);
                event.accepted = true;
            }
        }

        delegate: Loader {
            id: row
            required property int kind
            required property var station
            required property int index

            // A row waiting in the reuse pool, or being filled with another station: changes
            // then are not the listener's, so they jump instead of animating.
            property bool pooled: false
            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false

            width: ListView.view.width
            sourceComponent: kind === StationListModel.Station ? stationRow
                           : kind === StationListModel.ShowAll ? showAllRow
                           : kind === StationListModel.Header ? headerRow
                           : kind === StationListModel.Loading ? loadingRow
                           : kind === StationListModel.Error ? errorRow
                           : kind === StationListModel.Empty ? emptyRow : spacerRow

            Component {
                id: stationRow
                StationTile {
                    objectName: "station:" + row.station.id
                    station: row.station
                    scheme: root.scheme
                    animate: !row.pooled
                }
            }
            Component {
                id: showAllRow
                ShowAllSwitch {
                    scheme: root.scheme
                    onImplicitHeightChanged: root._switchRowHeight = implicitHeight
                    Component.onCompleted: root._switchRowHeight = implicitHeight
                }
            }
            Component {
                id: headerRow
                StationsSectionHeader {
                    objectName: "directoryHeader"
                    scheme: root.scheme
                    title: "Περισσότεροι σταθμοί"
                    count: StationsController.extra.count > 0 ? String(StationsController.extra.count) : ""
                }
            }
            Component {
                id: loadingRow
                Item {
                    objectName: "directoryLoading"
                    implicitHeight: root._retrying ? Math.max(36 + 64, root._errorRowHeight) : 36 + 64
                    ProgressRing {
                        anchors.centerIn: parent
                        width: 36
                        height: 36
                        color: root.scheme.primary
                    }
                }
            }
            Component {
                id: errorRow
                EmptyState {
                    objectName: "directoryError"
                    height: implicitHeight
                    onHeightChanged: root._errorRowHeight = height
                    Component.onCompleted: root._errorRowHeight = height
                    scheme: root.scheme
                    icon: "cloud_off"
                    message: "Δεν ήταν δυνατή η φόρτωση της λίστας.\nΈλεγξε τη σύνδεσή σου στο internet."
                    AppButton {
                        objectName: "retryButton"
                        scheme: root.scheme
                        variant: "tonal"
                        iconName: "refresh"
                        text: "Δοκίμασε ξανά"
                        onClicked: {
                            root._retrying = true;
                            StationsController.requestLoadAll(true);
                        }
                    }
                }
            }
            Component {
                id: emptyRow
                EmptyState {
                    objectName: "noStations"
                    // Fills what the switch and the spacer leave; the list scrolls it, not itself.
                    height: Math.max(implicitHeight, list.height - root._switchRowHeight - root.bottomInset - 16)
                    scheme: root.scheme
                    icon: "search_off"
                    title: "Δεν βρέθηκαν σταθμοί"
                    message: root._showAll ? "Δοκίμασε άλλη αναζήτηση ή κατηγορία."
                                           : "Άνοιξε το «Όλοι οι σταθμοί» για\nπερισσότερα αποτελέσματα."
                    AddStreamButton {
                        onClicked: root.openCustomStationSheet()
                    }
                }
            }
            Component {
                id: spacerRow
                Item {
                    implicitHeight: root.bottomInset + 16
                }
            }
        }

        SmoothScrollController {
            flickable: list
        }
    }

    ViewTabOrder {
        view: list
        bottomInset: root.bottomInset
    }
}
