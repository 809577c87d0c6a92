import QtQuick

// The layout walk (LayoutWalk.qml) in a window of the smallest size the app allows.
LayoutWalk {
    name: "LayoutWalkMinimum"
    size: "minimum"
}
