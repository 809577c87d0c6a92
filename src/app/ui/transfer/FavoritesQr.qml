pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The favorites' QR code with the app's logo on a white plate in its centre.
QrImage {
    id: root

    // Side of the symbol and its quiet zone, in modules; one module is width / modules wide.
    readonly property real _modules: moduleCount + 8
    readonly property real _quiet: _modules > 8 ? width / _modules * 4 : 0
    readonly property real plateSide: (width - 2 * _quiet) * 0.2

    scheme: Theme.scheme
    windowHeight: Window.height
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: "QR με τα αγαπημένα σου"

    Rectangle {
        objectName: "logoPlate"
        anchors.centerIn: parent
        width: root.plateSide
        height: root.plateSide
        radius: 0.36 * root.plateSide
        color: "white"
        AppLogo {
            anchors.centerIn: parent
            size: 0.84 * root.plateSide
        }
    }
}
