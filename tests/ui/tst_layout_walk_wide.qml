import QtQuick

// The layout walk (LayoutWalk.qml) in a window of 1280x860.
LayoutWalk {
    name: "LayoutWalkWide"
    size: "1280x860"
}
