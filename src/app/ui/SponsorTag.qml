pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

AppText {
    role: "labelSmall"
    weight: Font.Bold
    text: "ΜΕΓΑΛΟΣ ΧΟΡΗΓΟΣ"
    font.letterSpacing: 1.0
    color: Theme.scheme.onSurfaceVariant
    maximumLineCount: 1
}
