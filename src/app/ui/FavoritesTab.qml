pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// The favorites tab.
Item {
    id: root

    property real bottomInset: 0
    signal browseRequested

    EmptyState {
        anchors.fill: parent
        anchors.bottomMargin: root.bottomInset
        icon: "star_border"
        title: "Κανένα αγαπημένο ακόμα"
        message: "Πάτησε το αστεράκι σε έναν σταθμό\nγια να τον βρίσκεις εδώ."
        Column {
            spacing: 16
            AppButton {
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: "radio"
                text: "Βρες σταθμούς"
                onClicked: root.browseRequested()
            }
            SponsorBanner {
                width: 360
            }
        }
    }
}
