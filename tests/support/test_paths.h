#pragma once

#include <QString>

namespace brizolet::test {

/// Folder of the project's source tree.
inline QString sourcePath(const QString &relative)
{
    return QString::fromUtf8(BRIZOLET_SOURCE_DIR "/") + relative;
}

/// Folder of the reference material kept beside the project.
inline QString sharedPath(const QString &relative)
{
    return QString::fromUtf8(BRIZOLET_SHARED_DIR "/") + relative;
}

} // namespace brizolet::test
