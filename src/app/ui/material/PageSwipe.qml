pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// Side-by-side pages that swipe, on the bare templates: one page per view width, snapping to
// whole pages, the current one held at the start of the view.
T.SwipeView {
    id: root

    // Not a Tab stop of its own: Tab goes from the pill tabs straight into the page. (The
    // template keeps its own focus policy; only this flag takes.)
    activeFocusOnTab: false

    // A swipe is under way: the page beside the current one shows.
    readonly property bool moving: (contentItem as ListView).moving

    contentItem: ListView {
        model: root.contentModel
        interactive: root.interactive
        currentIndex: root.currentIndex
        focus: root.focus
        // Arrow keys belong to the pages' own lists and grids; the pill tabs switch pages.
        keyNavigationEnabled: false
        spacing: root.spacing
        orientation: root.orientation
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: 0
        highlightMoveDuration: 250
        // The highlight only holds the current page's place and draws nothing; left at the default
        // speed it grew to the page's width over a second after start and after every resize,
        // rendering a frame for each step.
        highlightResizeDuration: 0
        maximumFlickVelocity: 4 * width
    }
}
