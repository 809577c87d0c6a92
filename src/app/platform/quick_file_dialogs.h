#pragma once

#include "platform/file_dialogs.h"

namespace brizolet {

/// The app's own open and save dialog (FileChooserSheet), drawn like the rest of its screens,
/// over the window of the context item. Serves where the desktop's file chooser cannot be reached.
class QuickFileDialogs : public FileDialogs {
public:
    QCoro::Task<FileChoice> openFile(QQuickItem *context, QString title, QString extension) override;
    QCoro::Task<FileChoice> saveFile(
        QQuickItem *context, QString title, QString suggestedName, QByteArray bytes) override;
};

} // namespace brizolet
