import QtQuick

// The layout walk (LayoutWalk.qml) in a window of 460x860.
LayoutWalk {
    name: "LayoutWalkUsual"
    size: "460x860"
}
