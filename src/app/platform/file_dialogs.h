#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

class QObject;

namespace brizolet {

/// What a file dialog gave back: the chosen path, a cancel, or a failure of the dialog or the write.
struct FileChoice {
    enum class Status { chosen, cancelled, failed };
    Status status = Status::cancelled;
    QString path;

    [[nodiscard]] static FileChoice chosen(QString path) { return { Status::chosen, std::move(path) }; }
    [[nodiscard]] static FileChoice cancelled() { return { Status::cancelled, {} }; }
    [[nodiscard]] static FileChoice failed() { return { Status::failed, {} }; }
};

/// The system's open and save dialogs, over the window of `context` (the screen's item).
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    /// One existing file whose name ends in `.extension`.
    virtual QCoro::Task<FileChoice> openFile(QObject *context, QString title, QString extension) = 0;
    /// Asks where to save, suggesting `suggestedName`, and writes `bytes` there.
    virtual QCoro::Task<FileChoice> saveFile(
        QObject *context, QString title, QString suggestedName, QByteArray bytes)
        = 0;
};

} // namespace brizolet
