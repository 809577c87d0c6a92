pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// The app's page stack on the bare templates: a full page rises a little as it fades in and sinks
// back as it fades out (Material's emphasised easing), while the page below fades. Built without
// a Quick Controls style, whose plugin and effects would cost start-up time for these two moves.
T.StackView {
    id: root

    readonly property int _duration: 300
    readonly property real _rise: 24

    pushEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root._duration; easing.type: Easing.OutCubic }
        NumberAnimation { property: "y"; from: root._rise; to: 0; duration: root._duration; easing.type: Easing.OutCubic }
    }
    pushExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: root._duration / 2 }
    }
    popEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root._duration / 2 }
    }
    popExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: root._duration; easing.type: Easing.InCubic }
        NumberAnimation { property: "y"; from: 0; to: root._rise; duration: root._duration; easing.type: Easing.InCubic }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
