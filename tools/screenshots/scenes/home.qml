import QtQuick
import Brizolet

// The home screen as a first start shows it, the theme sheet over it, and the sponsor page.
BrizoletApp {
    id: app

    readonly property var shots: ["home", "theme-sheet", "sponsor"]

    function prepare(shot) {
        app.showScreen(shot === "theme-sheet" ? "theme" : shot === "sponsor" ? "sponsor" : "home");
    }
}
