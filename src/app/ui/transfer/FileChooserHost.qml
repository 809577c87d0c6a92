pragma ComponentBehavior: Bound
import QtQuick
import Brizolet

// Shows the app's own file chooser for the requests of one screen: those whose context is
// `screen`.
Item {
    id: root

    property QtObject screen: null
    // The sheet that is open now, for tests and screenshots.
    property var sheet: null

    Connections {
        target: AppFileDialogs
        function onRequested(context: QtObject, request: FileChooserRequest) {
            if (context !== root.screen)
                return;
            if (root.sheet)
                root.sheet.close();
            root.sheet = sheetComponent.createObject(root, { request: request });
            root.sheet.open();
        }
    }

    Component {
        id: sheetComponent
        FileChooserSheet {
            id: sheet
            onClosed: {
                if (root.sheet === sheet)
                    root.sheet = null;
                sheet.destroy();
            }
        }
    }
}
