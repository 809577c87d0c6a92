#pragma once

#include "models/station.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

namespace brizolet {

/// A text that is not a usable station list: malformed JSON, the wrong shape or no stations.
class StationListFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The hand-made list of Greek stations: the built-in asset, its web copy and the parsing that
/// every copy goes through.
class CuratedRepository {
public:
    /// A longer web copy fails like any other failed request.
    static constexpr qint64 maxBodyBytes = 1024 * 1024;

    struct Options {
        QUrl remoteUrl = defaultRemoteUrl();
        QString assetPath = QStringLiteral(":/assets/stations.json");
        std::chrono::milliseconds timeLimit { 10000 };
        /// Logo names known before `load` has run.
        QSet<QString> assetLogos;
    };

    CuratedRepository();
    explicit CuratedRepository(Options options);

    /// The web copy's address from the build settings.
    [[nodiscard]] static QUrl defaultRemoteUrl();

    [[nodiscard]] const QUrl &remoteUrl() const { return _remoteUrl; }
    /// The logo assets the built-in list names, once load() has read it.
    [[nodiscard]] const QSet<QString> &assetLogos() const { return _logos; }

    /// The built-in list in file order; remembers which logo assets it names. Throws when the
    /// asset is missing or not a station list (an empty one is accepted).
    [[nodiscard]] QCoro::Task<QList<Station>> load();
    /// The web copy's text, only when it is a valid, non-empty list of at most maxBodyBytes.
    /// Throws http::HttpError ("HTTP 404" for a status other than 200, bodyTooLarge) or
    /// StationListFormatError.
    [[nodiscard]] QCoro::Task<QString> fetchRaw() const;
    /// Validates any copy and drops logo assets that the built-in list does not ship.
    /// Throws StationListFormatError.
    [[nodiscard]] QList<Station> parse(const QString &text) const;

    /// Throws StationListFormatError for malformed JSON, StationTypeError for the wrong shape.
    [[nodiscard]] static QList<Station> decode(const QString &text);

private:
    /// `parse` without the logo check, which is all a validation needs.
    [[nodiscard]] static QList<Station> _validated(const QString &text);

    QUrl _remoteUrl;
    QString _assetPath;
    std::chrono::milliseconds _timeLimit;
    QSet<QString> _logos;
};

} // namespace brizolet
