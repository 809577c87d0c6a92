pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// The only top-level screen: header, pill tabs, the two tab pages and the mini player, over an
// optional background gradient.
FocusScope {
    id: root

    // 0 = favorites, 1 = stations; chosen once per start from whether there are favorites.
    property int currentTab: FavoritesController.favorites.count > 0 ? 0 : 1
    readonly property int maxWidth: Theme.maxContentWidth
    readonly property real bottomInset: miniPlayerSlot.height
    readonly property StationsTab stationsTab: stationsSlot.tab as StationsTab

    // Switches to the stations tab and puts the cursor in the search field.
    function _browse() {
        currentTab = 1;
        (_buildTab(1) as StationsTab).focusSearch();
    }

    // The tab that the first frame does not show is built once that frame is out; a tab asked
    // for before then is built on the spot.
    function _buildTab(index: int): Item {
        if (index === 0) {
            if (!favoritesSlot.tab) {
                // By name, not as a component of this file: the favorites' screens and sheets
                // load with the tab, after the first frame when it opens on the stations.
                const tab = Qt.createComponent("FavoritesTab.qml").createObject(favoritesSlot, {
                    bottomInset: Qt.binding(() => root.bottomInset)
                }) as Item;
                tab.anchors.fill = favoritesSlot;
                favoritesSlot.tab = tab;
            }
            return favoritesSlot.tab;
        }
        if (!stationsSlot.tab)
            stationsSlot.tab = stationsComponent.createObject(stationsSlot) as Item;
        return stationsSlot.tab;
    }
    onCurrentTabChanged: _buildTab(currentTab)

    // Ctrl+F: the search, from either tab.
    Shortcut {
        sequences: ["Ctrl+F"]
        onActivated: root._browse()
    }
    Connections {
        target: Startup
        function onBuildHiddenChanged() {
            root._buildTab(0);
            root._buildTab(1);
        }
    }

    function openThemeSheet() {
        if (!_themeSheet)
            _themeSheet = Qt.createComponent("ThemeSheet.qml").createObject(root, { objectName: "themeSheet" }) as T.Popup;
        _themeSheet.open();
    }
    function closeSheets() {
        if (_themeSheet)
            _themeSheet.close();
    }

    // Built at its first opening, by name: the first frame does not wait for a sheet nobody has
    // asked for, nor for its types to load.
    property T.Popup _themeSheet: null

    Component.onCompleted: {
        currentTab = currentTab; // break the binding: later favorites never switch tabs
        _buildTab(currentTab);
        if (Startup.buildHidden)
            _buildTab(1 - currentTab);
    }

    // Takes the keyboard focus from the search field: focusing the screen itself would hand it
    // straight back to the field, the scope's focused child.
    function releaseFocus() {
        focusSink.forceActiveFocus();
    }
    Item {
        id: focusSink
        objectName: "focusSink"
    }

    // A press that no control takes clears the keyboard focus (closes search editing).
    TapHandler {
        onTapped: root.releaseFocus()
    }

    HomeBackground {
        anchors.fill: parent
        gradientOn: ThemeController.gradient
    }

    Item {
        id: column
        width: Math.min(root.width, root.maxWidth)
        height: root.height
        anchors.horizontalCenter: parent.horizontalCenter

        HomeHeader {
            id: header
            width: parent.width
            onThemeRequested: root.openThemeSheet()
        }
        PillTabs {
            id: tabs
            anchors.top: header.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            currentIndex: root.currentTab
            onTabSelected: index => root.currentTab = index
        }
        PageSwipe {
            id: pages
            objectName: "tabPages"
            anchors.top: tabs.bottom
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            currentIndex: root.currentTab
            onCurrentIndexChanged: root.currentTab = currentIndex

            // The page out of sight is kept out of the Tab order: it stays where it is, beside
            // the current one, for the next swipe.
            Item {
                id: favoritesSlot
                property Item tab: null
                enabled: root.currentTab === 0 || pages.moving
            }
            Item {
                id: stationsSlot
                property Item tab: null
                enabled: root.currentTab === 1 || pages.moving
            }
        }
    }

    // The mini player floats over the lower edge of the tab pages, the snack bar over both.
    Item {
        id: miniPlayerSlot
        z: 1
        width: Math.min(root.width, root.maxWidth)
        height: miniPlayer.height
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        MiniPlayer {
            id: miniPlayer
            width: parent.width
        }
    }

    SnackBarHost {
        objectName: "snackBarHost"
        z: 2
        anchors.fill: parent
        bottomInset: root.bottomInset
    }

    Connections {
        target: favoritesSlot.tab
        function onBrowseRequested() {
            root._browse();
        }
    }
    Component {
        id: stationsComponent
        StationsTab {
            anchors.fill: parent
            bottomInset: root.bottomInset
            onSearchLeft: root.releaseFocus()
        }
    }
}
