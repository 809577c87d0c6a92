#include "data/curated_repository.h"

#include "config.h"
#include "data/http.h"
#include "data/station_json.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QUtf8StringView>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

QString strictUtf8(const QByteArray &bytes, const char *what)
{
    if (!QUtf8StringView(bytes).isValidUtf8())
        throw StationListFormatError(std::string(what) + " is not valid UTF-8");
    return QString::fromUtf8(bytes);
}

} // namespace

CuratedRepository::CuratedRepository()
    : CuratedRepository(Options {})
{ }

CuratedRepository::CuratedRepository(Options options)
    : _remoteUrl(std::move(options.remoteUrl))
    , _assetPath(std::move(options.assetPath))
    , _timeLimit(options.timeLimit)
    , _logos(std::move(options.assetLogos))
{ }

QUrl CuratedRepository::defaultRemoteUrl()
{
    static const QUrl url(config::curatedListUrl());
    return url;
}

QList<Station> CuratedRepository::decode(const QString &text)
{
    QList<Station> stations;
    // Malformed JSON anywhere wins over a wrong record before it, as when the whole text was parsed
    // first: the first wrong record is only remembered while the reading goes on.
    std::optional<StationTypeError> wrongRecord;
    const auto outcome = station_json::read(text.toUtf8(), {}, [&](Json &&element) {
        if (wrongRecord)
            return;
        try {
            if (!element.is_object())
                throw StationTypeError("An element of the list is not a JSON object");
            stations.append(Station::fromJson(element));
        } catch (const StationTypeError &error) {
            wrongRecord = error;
        }
    });
    if (!outcome.error.empty())
        throw StationListFormatError(outcome.error);
    if (!outcome.wellFormed)
        throw StationTypeError("The top level is not an array");
    if (wrongRecord)
        throw *wrongRecord;
    return stations;
}

QList<Station> CuratedRepository::_validated(const QString &text)
{
    QList<Station> stations;
    try {
        stations = decode(text);
    } catch (const StationListFormatError &) {
        throw;
    } catch (const std::exception &error) {
        throw StationListFormatError(std::string("Not a station list: ") + error.what());
    }
    if (stations.isEmpty())
        throw StationListFormatError("Empty station list");
    // A copy from outside is refused whole for a record that would play from anywhere but the web,
    // as for any other invalid record.
    for (const Station &station : std::as_const(stations)) {
        if (!isWebAddress(station.streamUrl()))
            throw StationListFormatError(
                "Not an http or https stream address: " + toStdString(station.streamUrl()));
    }
    return stations;
}

QList<Station> CuratedRepository::parse(const QString &text) const
{
    QList<Station> stations = _validated(text);
    for (Station &station : stations) {
        const std::optional<QString> &logo = station.logoAsset();
        if (!logo || _logos.contains(*logo))
            continue;
        const Station::Fields &old = station.fields();
        station = Station(station.id(), station.name(), station.streamUrl(),
            Station::Fields {
                .frequency = old.frequency,
                .city = old.city,
                .genres = old.genres,
                .logoUrl = old.logoUrl,
                .source = StationSource::curated,
            });
    }
    return stations;
}

QCoro::Task<QList<Station>> CuratedRepository::load()
{
    QFile file(_assetPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The built-in station list cannot be read: " + _assetPath.toStdString());
    QList<Station> stations = decode(strictUtf8(file.readAll(), "The built-in station list"));
    for (const Station &station : stations) {
        if (station.logoAsset())
            _logos.insert(*station.logoAsset());
    }
    co_return stations;
}

QCoro::Task<QString> CuratedRepository::fetchRaw() const
{
    // Nothing of this object is touched after the request: it may be gone by then.
    const QUrl url = _remoteUrl;
    const http::Limits limits { .total = _timeLimit, .maxBodyBytes = maxBodyBytes };
    // A client of its own for this one request, closed with this frame whatever happens.
    QNetworkAccessManager client;
    const http::Response response = co_await http::get(client, url, limits);
    if (response.status != 200)
        throw http::statusError(url, response.status);
    QString text = strictUtf8(response.body, "The web copy");
    (void)_validated(text);
    co_return text;
}

} // namespace brizolet
