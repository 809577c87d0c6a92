pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// "Εμφάνιση": theme mode, accent colour or the device colours, and the background gradient.
// Every change applies at once; the sheet re-themes with the rest of the app.
BottomSheet {
    id: root

    fullHeight: true

    readonly property var accents: [
        { label: "Μπλε", color: "#0D5EAF" },
        { label: "Ουρανί", color: "#0288D1" },
        { label: "Τιρκουάζ", color: "#00897B" },
        { label: "Πράσινο", color: "#2E7D32" },
        { label: "Λαχανί", color: "#7CB342" },
        { label: "Κίτρινο", color: "#FBC02D" },
        { label: "Πορτοκαλί", color: "#EF6C00" },
        { label: "Κόκκινο", color: "#D32F2F" },
        { label: "Ροζ", color: "#D81B60" },
        { label: "Μωβ", color: "#8E24AA" },
        { label: "Λουλακί", color: "#3949AB" },
        { label: "Καφέ", color: "#6D4C41" },
        { label: "Γκρι", color: "#607D8B" }
    ]

    component SectionLabel: AppText {
        width: parent ? parent.width : 0
        role: "labelLarge"
        weight: Font.Bold
        color: Theme.scheme.onSurfaceVariant
        topPadding: 20
        bottomPadding: 10
        height: implicitHeight
    }

    Column {
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        bottomPadding: 16
        readonly property real innerWidth: width - 48

        AppText {
            width: parent.innerWidth
            role: "titleLarge"
            weight: 800
            text: "Εμφάνιση"
        }

        SectionLabel {
            width: parent.innerWidth
            text: "Θέμα"
        }
        SegmentedButton {
            width: parent.innerWidth
            value: ThemeController.mode
            segments: [
                { icon: "brightness_auto", label: "Αυτόματο", value: ThemeController.System, name: "system" },
                { icon: "light_mode", label: "Φωτεινό", value: ThemeController.Light, name: "light" },
                { icon: "dark_mode", label: "Σκοτεινό", value: ThemeController.Dark, name: "dark" }
            ]
            onSelected: value => ThemeController.mode = value
        }

        SectionLabel {
            width: parent.innerWidth
            text: "Χρώμα"
        }
        Flow {
            id: swatches
            width: parent.innerWidth
            spacing: 12
            Keys.onPressed: event => event.accepted = ViewKeys.navigateGroup(swatches, event)
            ColorSwatch {
                label: "Χρώματα συσκευής"
                wheel: root.accents.slice(0, 10).map(a => a.color).concat(["#0D5EAF"])
                selected: ThemeController.seed === undefined
                onTapped: ThemeController.setSeed(undefined)
            }
            Repeater {
                model: root.accents
                ColorSwatch {
                    required property var modelData
                    label: modelData.label
                    swatchColor: modelData.color
                    selected: ThemeController.seed !== undefined && Qt.colorEqual(ThemeController.seed, modelData.color)
                    onTapped: ThemeController.setSeed(modelData.color)
                }
            }
        }

        Item { width: 1; height: 16 }

        Rectangle {
            width: parent.innerWidth
            height: Math.max(72, gradientRow.implicitHeight)
            radius: 20
            color: Theme.scheme.surfaceContainerHigh
            clip: true

            SwitchRow {
                id: gradientRow
                objectName: "gradientRow"
                anchors.fill: parent
                iconName: "gradient"
                title: "Διαβάθμιση φόντου"
                subtitle: "Το χρώμα σβήνει προς τα κάτω"
                checked: ThemeController.gradient
                onToggled: on => ThemeController.setGradient(on)
            }
        }
    }
}
