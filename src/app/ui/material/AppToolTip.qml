pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Brizolet

// Material 3 plain tooltip: inverse surface, small body text, shown at once on hover.
T.ToolTip {
    id: root

    property colorScheme scheme: Theme.scheme
    // Extra distance above the anchor, to clear something that floats over it.
    property real lift: 0

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 4 - lift
    margins: 4
    padding: 0
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    implicitWidth: Math.min(200, Math.max(40, contentItem.implicitWidth + leftPadding + rightPadding))
    implicitHeight: Math.max(24, contentItem.implicitHeight + topPadding + bottomPadding)
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: AppText {
        role: "bodySmall"
        text: root.text
        color: root.scheme.inverseOnSurface
        wrapMode: Text.Wrap
        elide: Text.ElideNone
    }
    background: Rectangle {
        radius: 4
        color: root.scheme.inverseSurface
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 75 } }
}
