#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace brizolet {

/// Turns a .pls or .m3u link into the first stream address it names. Never fails: whatever
/// cannot be resolved comes back as it was given.
class PlaylistResolver {
public:
    struct Options {
        std::chrono::milliseconds timeLimit { 8000 };
        /// The address comes from outside; a larger body is not read and the link is kept.
        qint64 maxBodyBytes = 1024 * 1024;
    };

    explicit PlaylistResolver(QNetworkAccessManager *client);
    PlaylistResolver(QNetworkAccessManager *client, Options options);

    /// The playlist's first stream address, or `url` unchanged.
    [[nodiscard]] QCoro::Task<QString> resolve(QString url) const;

    /// True when the address's path ends in .pls or .m3u, in any letter case.
    [[nodiscard]] static bool isPlaylist(const QString &url);
    /// The first http:// or https:// line, reading FileN= entries of .pls files by their value.
    [[nodiscard]] static std::optional<QString> firstStreamUrl(const QString &text);

private:
    QNetworkAccessManager *_client;
    Options _options;
};

} // namespace brizolet
