/*
 * Content goes to a temporary file beside the target, is synced and read back, and only then takes
 * the target's name. The general overload runs these steps around two callbacks, and the
 * byte-array overload supplies both callbacks and delegates to it. The sync has to come before the
 * rename, or a power cut could leave the new name pointing at data that never reached the disk.
 */
#include "data/verified_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace brizolet {

namespace {

bool syncToDisk(QFile &file)
{
    // flush() only hands Qt's own buffer to the system; without it the sync below would miss those
    // bytes.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool syncFile(const QString &path)
{
    QFile file(path);
    // ReadWrite keeps what is already in the file and gives _commit the writable handle it needs
    // on Windows.
    return file.open(QIODevice::ReadWrite) && syncToDisk(file);
}

// Makes the rename itself durable; where folders cannot be synced this is only best effort.
void syncFolder([[maybe_unused]] const QString &folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

} // namespace

bool replaceFileVerified(const QString &path, const std::function<bool(const QString &)> &produce,
    const std::function<bool(const QString &)> &verify)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QString fresh;
    {
        // Reserves a name of our own beside the target, on the same file system for the rename.
        QTemporaryFile reserve(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
        // Only the handle closes at the end of this block; the empty file stays and holds the name
        // for `produce`.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return false;
        fresh = reserve.fileName();
    }
    // Covers the early returns below and also an exception thrown by either callback.
    auto removeFresh = qScopeGuard([&fresh] { QFile::remove(fresh); });
    if (!produce(fresh) || !syncFile(fresh) || !verify(fresh))
        return false;
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target.
    std::filesystem::rename(
        std::filesystem::path(fresh.toStdU16String()), std::filesystem::path(path.toStdU16String()), error);
    if (error)
        return false;
    removeFresh.dismiss();
    syncFolder(folder);
    return true;
}

bool replaceFileVerified(const QString &path, const QByteArray &bytes)
{
    return replaceFileVerified(
        path,
        [&bytes](const QString &fresh) {
            QFile file(fresh);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                && syncToDisk(file);
        },
        [&bytes](const QString &fresh) {
            QFile file(fresh);
            return file.open(QIODevice::ReadOnly) && file.size() == bytes.size() && file.readAll() == bytes;
        });
}

} // namespace brizolet
