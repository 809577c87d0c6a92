#pragma once

#include "data/radio_browser_answer.h"
#include "models/station.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace brizolet {

/// The directory could not be reached on any mirror.
class RadioBrowserException : public std::runtime_error {
public:
    explicit RadioBrowserException(const QString &message);

    [[nodiscard]] const QString &message() const { return _message; }

private:
    QString _message;
};

/// Where and how the directory is asked. The defaults come from the build settings.
struct RadioBrowserSettings {
    QString discoveryHost;
    /// Exactly three in the build; used when discovery names no mirror.
    QStringList fallbackHosts;
    QString scheme;
    std::chrono::milliseconds timeLimit { 12000 };
    /// Puts the mirrors into the order in which they are tried; uniformly random by default.
    std::function<void(QStringList &)> shuffle;

    [[nodiscard]] static RadioBrowserSettings fromConfig();
};

/// Maps a stations answer and removes repeats (station_dedupe); shared by the request and the
/// benchmark. Throws StationTypeError when the answer is not an array of objects; drops a record
/// with a field of the wrong type.
[[nodiscard]] QList<Station> stationsFromAnswer(const radio_browser_answer::StationsAnswer &answer);

/// The Greek stations of the public Radio Browser directory, fetched once per run from whichever
/// mirror answers first, mapped, de-duplicated and kept.
class RadioBrowserApi {
public:
    explicit RadioBrowserApi(
        QNetworkAccessManager *client, RadioBrowserSettings settings = RadioBrowserSettings::fromConfig());
    ~RadioBrowserApi();
    RadioBrowserApi(const RadioBrowserApi &) = delete;
    RadioBrowserApi &operator=(const RadioBrowserApi &) = delete;

    /// The kept list unless `refresh`; otherwise a new request. Throws RadioBrowserException when
    /// no mirror answered, StationTypeError when the last mirror's answer was not an array of
    /// records. A record of the wrong shape is dropped, not the list.
    [[nodiscard]] QCoro::Task<QList<Station>> greekStations(bool refresh = false);

    /// The mirrors in the order they are tried; found once per run, never fails.
    [[nodiscard]] QCoro::Task<QStringList> serverHosts();

private:
    /// The stations request with `query`, tried on each mirror in turn; the answer as far as the
    /// mapping reads it.
    [[nodiscard]] QCoro::Task<radio_browser_answer::StationsAnswer> _getJson(QUrlQuery query);

    QNetworkAccessManager *_client;
    RadioBrowserSettings _settings;
    std::optional<QStringList> _hosts;
    std::optional<QList<Station>> _cachedStations;
    // Requests still in flight when this object goes must not write into it when they end.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace brizolet
