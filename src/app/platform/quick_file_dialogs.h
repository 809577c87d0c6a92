#pragma once

#include "platform/file_dialogs.h"

namespace brizolet {

/// File dialogs of Qt Quick Dialogs: the platform's native dialog where there is one, Qt's own
/// otherwise. Each call makes one dialog in the engine of its context item.
class QuickFileDialogs : public FileDialogs {
public:
    QCoro::Task<FileChoice> openFile(QQuickItem *context, QString title, QString extension) override;
    QCoro::Task<FileChoice> saveFile(
        QQuickItem *context, QString title, QString suggestedName, QByteArray bytes) override;
};

} // namespace brizolet
