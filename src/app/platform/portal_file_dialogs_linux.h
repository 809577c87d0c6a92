#pragma once

#include "platform/file_dialogs.h"

#include <QDBusConnection>

namespace brizolet {

/// The desktop's own open and save dialogs through the xdg-desktop-portal FileChooser interface.
/// Where the bus has no portal, or the portal has no file chooser, the call goes to `fallback`
/// instead; a portal that goes away while its dialog is open counts as a failed dialog.
class PortalFileDialogs : public FileDialogs {
public:
    /// `fallback` is not owned and must outlive this object.
    PortalFileDialogs(const QDBusConnection &bus, FileDialogs &fallback);

    QCoro::Task<FileChoice> openFile(QObject *context, QString title, QString extension) override;
    QCoro::Task<FileChoice> saveFile(
        QObject *context, QString title, QString suggestedName, QByteArray bytes) override;

    /// The filter's name as the chooser lists it, for a file extension.
    [[nodiscard]] static QString filterName(const QString &extension);

private:
    QDBusConnection _bus;
    FileDialogs &_fallback;
};

} // namespace brizolet
