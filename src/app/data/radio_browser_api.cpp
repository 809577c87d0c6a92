/*
 * Fetches the directory's Greek stations and keeps them in memory. greekStations builds the query
 * and hands it to _getJson, which takes its mirror order from serverHosts and tries one mirror
 * after another until a body parses as an array of records; stationsFromAnswer then turns that
 * into de-duplicated stations. The methods are coroutines, so the object can be destroyed while
 * one is suspended: each takes a weak copy of _alive before its first co_await and checks it
 * before touching members again.
 */
#include "data/radio_browser_api.h"

#include "config.h"
#include "data/http.h"
#include "data/station_dedupe.h"
#include "models/station_radio_browser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <QUtf8StringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

const QString serversPath = u"/json/servers"_s;
const QString stationsPath = u"/json/stations/bycountrycodeexact/GR"_s;

// Far above what the directory sends (about 3 MB of stations, a few hundred bytes of mirrors);
// a larger body fails its request instead of filling the memory.
constexpr qint64 maxServersBytes = 64 * 1024;
constexpr qint64 maxStationsBytes = 16 * 1024 * 1024;

void randomShuffle(QStringList &hosts)
{
    std::shuffle(hosts.begin(), hosts.end(), *QRandomGenerator::global());
}

QUrl urlOf(const QString &scheme, const QString &host, const QString &path, const QUrlQuery &query = {})
{
    QUrl url(scheme + u"://"_s + host + path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

// Works on the caller's own weak copy, not on the member, because reading a member of a destroyed
// object would already be undefined behaviour.
void throwIfGone(const std::weak_ptr<const bool> &alive)
{
    if (alive.expired())
        throw RadioBrowserException(u"The directory client was closed during the request"_s);
}

} // namespace

// what() carries the class name as a prefix, while message() returns the bare text.
RadioBrowserException::RadioBrowserException(const QString &message)
    : std::runtime_error((u"RadioBrowserException: "_s + message).toStdString())
    , _message(message)
{ }

RadioBrowserSettings RadioBrowserSettings::fromConfig()
{
    // timeLimit is not named here, so it keeps its default of 12 seconds.
    return {
        .discoveryHost = config::radioBrowserDiscoveryHost(),
        .fallbackHosts = config::radioBrowserFallbackHosts(),
        .scheme = config::radioBrowserScheme(),
        .shuffle = randomShuffle,
    };
}

RadioBrowserApi::RadioBrowserApi(QNetworkAccessManager *client, RadioBrowserSettings settings)
    : _client(client)
    , _settings(std::move(settings))
{
    // Settings filled in by hand may leave shuffle empty, and calling an empty std::function
    // throws std::bad_function_call.
    if (!_settings.shuffle)
        _settings.shuffle = randomShuffle;
}

RadioBrowserApi::~RadioBrowserApi() = default;

QCoro::Task<QStringList> RadioBrowserApi::serverHosts()
{
    // A copy on purpose: QCoro moves from a non-const lvalue given to co_return.
    if (_hosts)
        co_return QStringList(*_hosts);
    const std::weak_ptr<const bool> alive = _alive;
    const QUrl discovery = urlOf(_settings.scheme, _settings.discoveryHost, serversPath);

    QStringList hosts;
    try {
        const http::Response response = co_await http::getOnce(
            *_client, discovery, { .total = _settings.timeLimit, .maxBodyBytes = maxServersBytes });
        // Any other status throws nothing: hosts stays empty and the fallback mirrors are used.
        if (response.status == 200) {
            if (!QUtf8StringView(response.body).isValidUtf8())
                throw std::runtime_error("The server list is not valid UTF-8");
            const QJsonDocument servers = QJsonDocument::fromJson(response.body);
            if (!servers.isArray())
                throw std::runtime_error("The server list is not an array");
            const QJsonArray array = servers.array();
            for (const QJsonValue &server : array) {
                // toObject() gives an empty object for an element of another type, so such an
                // element also ends up as a missing name and discards the whole list.
                const QJsonValue name = server.toObject().value(u"name"_s);
                if (!name.isString())
                    throw std::runtime_error("A server without a name");
                if (!hosts.contains(name.toString()))
                    hosts.append(name.toString());
            }
        }
    } catch (const std::exception &) {
        // Discovery is a convenience: whatever went wrong, the fallback mirrors serve.
        hosts.clear();
    }
    // Stands outside the try block, whose catch would swallow the exception and let the code below
    // use a destroyed object.
    throwIfGone(alive);

    if (hosts.isEmpty())
        hosts = _settings.fallbackHosts;
    _settings.shuffle(hosts);
    // Fallback mirrors are kept as well, so after a failed discovery later calls reuse them
    // instead of asking again.
    _hosts = hosts;
    co_return hosts;
}

QCoro::Task<radio_browser_answer::StationsAnswer> RadioBrowserApi::_getJson(QUrlQuery query)
{
    const std::weak_ptr<const bool> alive = _alive;
    QNetworkAccessManager *const client = _client;
    const QString scheme = _settings.scheme;
    // The limits apply to each mirror's request separately, so several slow mirrors add up their
    // waiting times.
    const http::Limits limits { .total = _settings.timeLimit, .maxBodyBytes = maxStationsBytes };
    const QStringList hosts = co_await serverHosts();

    QString lastError = u"No directory mirror to ask"_s;
    // An answer of the wrong shape fails its mirror like any other fault; when it was the last
    // one, it is passed on as the type error it is.
    bool lastWasShape = false;
    for (const QString &host : hosts) {
        throwIfGone(alive);
        try {
            // getOnce: a mirror that drops the connection gets no second request behind our back.
            const http::Response response
                = co_await http::getOnce(*client, urlOf(scheme, host, stationsPath, query), limits);
            if (response.status == 200) {
                radio_browser_answer::StationsAnswer answer
                    = radio_browser_answer::read(response.body, radio_browser_mapping::mayBeStation);
                // An empty array passes and ends the search with no records; a single element that
                // is not an object sends the search to the next mirror.
                if (answer.arrayOfObjects)
                    co_return answer;
                lastError = u"The answer of %1 is not an array of station records"_s.arg(host);
                lastWasShape = true;
                continue;
            }
            lastError = u"HTTP %1 from %2"_s.arg(response.status).arg(host);
        } catch (const std::exception &error) {
            lastError = QString::fromUtf8(error.what());
        }
        // Only the last mirror decides the exception type: a wrong shape followed by HTTP 503 ends
        // in RadioBrowserException, the reverse order in StationTypeError.
        lastWasShape = false;
    }
    if (lastWasShape)
        throw StationTypeError(lastError.toStdString());
    throw RadioBrowserException(lastError);
}

QList<Station> stationsFromAnswer(const radio_browser_answer::StationsAnswer &answer)
{
    if (!answer.arrayOfObjects)
        throw StationTypeError("The directory's answer must be an array of station records");
    QList<Station> stations;
    stations.reserve(answer.records.size());
    for (const radio_browser_mapping::DirectoryRecord &record : answer.records) {
        // A record with a field of the wrong type is rejected like any other unusable record.
        if (!radio_browser_mapping::mayBeStation(record))
            continue;
        if (std::optional<Station> station = radio_browser_mapping::fromRecord(record))
            stations.append(std::move(*station));
    }
    // dedupe keeps the first of several matching stations, so the order of the records decides
    // which one survives.
    return station_dedupe::dedupe(stations);
}

QCoro::Task<QList<Station>> RadioBrowserApi::greekStations(bool refresh)
{
    // An empty list that was kept counts as an answer too, since the test is for presence, not
    // size.
    if (_cachedStations && !refresh)
        co_return QList<Station>(*_cachedStations); // a copy: see serverHosts
    const std::weak_ptr<const bool> alive = _alive;

    QUrlQuery query;
    query.addQueryItem(u"hidebroken"_s, u"true"_s);
    // Together with reverse this puts the most clicked stations first, so they are the ones that
    // survive both the limit and the removal of repeats.
    query.addQueryItem(u"order"_s, u"clickcount"_s);
    query.addQueryItem(u"reverse"_s, u"true"_s);
    query.addQueryItem(u"limit"_s, u"3000"_s);
    const radio_browser_answer::StationsAnswer answer = co_await _getJson(query);
    throwIfGone(alive);

    QList<Station> stations = stationsFromAnswer(answer);
    // Reached only after success, so a refresh that throws leaves the earlier list in place.
    _cachedStations = stations;
    co_return stations;
}

} // namespace brizolet
