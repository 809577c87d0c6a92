pragma ComponentBehavior: Bound
import QtQuick
import QtMultimedia
import Qt5Compat.GraphicalEffects
import Brizolet

// Full-screen camera scanner for a favorites QR code from another device. Closes itself through
// `accepted` with the first payload of this app; foreign codes only change the hint.
Rectangle {
    id: root

    signal accepted(string payload)

    // "", "permission" or "other".
    property string scanError: devices.videoInputs.length === 0 ? "other" : ""

    color: "black"

    MediaDevices {
        id: devices
    }

    QrScanner {
        id: scanner
        objectName: "scanner"
        videoSink: preview.videoSink
        onAccepted: payload => root.accepted(payload)
    }

    CaptureSession {
        camera: Camera {
            active: root.scanError === "" && root.visible
            onErrorOccurred: (error, errorString) => {
                root.scanError = /permission|denied|access/i.test(errorString) ? "permission" : "other";
            }
        }
        videoOutput: preview
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 64
        color: "black"
        z: 1
        IconButton {
            id: back
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            iconColor: "white"
            toolTip: "Πίσω"
            onClicked: Navigation.pop()
        }
        AppText {
            anchors.left: back.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            role: "titleLarge"
            color: "white"
            text: "Σάρωση QR"
        }
        Shortcut {
            sequences: ["Alt+Left", "Escape"]
            onActivated: Navigation.pop()
        }
    }

    Item {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        VideoOutput {
            id: preview
            visible: root.scanError === ""
            anchors.fill: parent
            fillMode: VideoOutput.PreserveAspectCrop
        }
        Rectangle {
            visible: root.scanError === ""
            anchors.centerIn: parent
            width: 260
            height: 260
            radius: 24
            color: "transparent"
            border.color: "white"
            border.width: 3
        }
        AppText {
            id: hint
            objectName: "scanHint"
            visible: root.scanError === ""
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 24
            anchors.rightMargin: 24
            anchors.bottomMargin: 48
            role: "titleMedium"
            weight: 600
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: scanner.wrongCode ? "Αυτό δεν είναι QR του Μπουλακιού"
                                    : "Στόχευσε το QR από «Κοινοποίηση με QR» στην άλλη συσκευή"
            // The blurred shadow needs a shader; the software renderer gets a thin dark outline.
            style: GraphicsInfo.api === GraphicsInfo.Software ? Text.Outline : Text.Normal
            styleColor: "#99000000"
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: DropShadow {
                radius: 8
                samples: 17
                color: "black"
                horizontalOffset: 0
                verticalOffset: 0
            }
        }
        AppText {
            objectName: "scanError"
            visible: root.scanError !== ""
            anchors.fill: parent
            anchors.margins: 32
            role: "titleMedium"
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: root.scanError === "permission"
                  ? "Χρειάζεται άδεια για την κάμερα.\nΔώσ’ την από τις ρυθμίσεις της συσκευής."
                  : "Η κάμερα δεν ξεκίνησε."
        }
    }
}
