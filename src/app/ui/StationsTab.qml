pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as QQC2
import Brizolet

// The stations tab.
Item {
    id: root

    property real bottomInset: 0

    function focusSearch() {
        search.forceActiveFocus();
    }

    QQC2.TextField {
        id: search
        x: 16
        width: parent.width - 32
        placeholderText: "Αναζήτηση"
        font.family: Theme.fontFamily
        color: Theme.scheme.onSurface
    }
}
