#pragma once

#include <QString>

namespace brizolet::test {

/// Folder of the project's source tree.
inline QString sourcePath(const QString &relative)
{
    return QString::fromUtf8(BRIZOLET_SOURCE_DIR "/") + relative;
}

/// A file under tests/fixtures.
inline QString fixturePath(const QString &relative)
{
    return sourcePath(QStringLiteral("tests/fixtures/") + relative);
}

} // namespace brizolet::test
