pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// Side-by-side pages that swipe, on the bare templates: one page per view width, snapping to
// whole pages, the current one held at the start of the view.
T.SwipeView {
    id: root

    contentItem: ListView {
        model: root.contentModel
        interactive: root.interactive
        currentIndex: root.currentIndex
        focus: root.focus
        spacing: root.spacing
        orientation: root.orientation
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: 0
        highlightMoveDuration: 250
        maximumFlickVelocity: 4 * width
    }
}
