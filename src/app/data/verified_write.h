#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace brizolet {

/// Replaces the file at `path` only with content that is known to be on disk in full: `produce`
/// writes a new file beside it (given its path), which is synced and handed to `verify` to be
/// read back; only when both succeed is it renamed over `path`. Otherwise the new file is
/// removed and the old one stays as it was. A missing folder is made first.
[[nodiscard]] bool replaceFileVerified(const QString &path,
    const std::function<bool(const QString &)> &produce, const std::function<bool(const QString &)> &verify);

/// replaceFileVerified for a file whose whole content is `bytes`.
[[nodiscard]] bool replaceFileVerified(const QString &path, const QByteArray &bytes);

} // namespace brizolet
