/*
 * Turns station logos into colour schemes and hands the current one to QML. StationSchemes answers
 * a request from its cache, a bundled logo, a download or the palette fallback, and each of these
 * paths ends in _complete, which stores the scheme before passing it on. StationSchemeResolver
 * asks for a scheme whenever its inputs change and drops answers that no longer match them. The
 * cache and the resolver's state have no lock: work moves to another thread only for decoding
 * downloaded bytes, and its result returns to the StationSchemes object's thread.
 */
#include "ui/station_theme.h"

#include "color/scheme_from_image.h"
#include "config.h"
#include "ui/station_logo_image.h"
#include "ui/station_logos.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace brizolet {

StationSchemes::StationSchemes(
    QNetworkAccessManager *network, std::chrono::milliseconds timeLimit, QObject *parent)
    : QObject(parent)
    , _network(network)
    , _timeLimit(timeLimit)
{ }

StationSchemes *StationSchemes::create(QQmlEngine *engine, QJSEngine *)
{
    // No parent is set because the QML engine takes ownership of a singleton that its factory
    // returns.
    return new StationSchemes(engine->networkAccessManager());
}

QString StationSchemes::keyOf(const Station &station, Brightness brightness)
{
    return station.id() + (brightness == Brightness::dark ? u"/dark"_s : u"/light"_s);
}

ColorScheme StationSchemes::fallbackScheme(const Station &station, Brightness brightness)
{
    return ColorScheme::tonalSpot(StationLogos::fallbackArgb(station), brightness);
}

void StationSchemes::schemeFor(const Station &station, Brightness brightness, QObject *receiver, Done done)
{
    // The answer comes in a later event loop pass, when the receiver may be gone; the QPointer
    // then reads as null.
    const QPointer<QObject> target(receiver);
    const QString key = keyOf(station, brightness);
    if (const auto hit = _cache.constFind(key); hit != _cache.constEnd()) {
        // The scheme is captured by value, since an iterator into the hash might not survive an
        // insert made before the timer fires.
        QTimer::singleShot(0, this, [this, key, scheme = *hit, target, done = std::move(done)] {
            _complete(key, scheme, target, done);
        });
        return;
    }
    if (station.logoAsset())
        _fromAsset(station, brightness, target, std::move(done));
    else if (station.logoUrl())
        _fromWeb(station, brightness, target, std::move(done));
    else
        QTimer::singleShot(0, this,
            [this, key, scheme = fallbackScheme(station, brightness), target, done = std::move(done)] {
                _complete(key, scheme, target, done);
            });
}

void StationSchemes::_complete(
    const QString &key, const ColorScheme &scheme, const QPointer<QObject> &receiver, const Done &done)
{
    // Stored before the receiver is checked, so a load whose receiver has died still serves the
    // next request for the key. It also means that a `done` which asks again finds the scheme
    // cached.
    _cache.insert(key, scheme);
    if (receiver)
        done(scheme);
}

void StationSchemes::_fromAsset(
    const Station &station, Brightness brightness, const QPointer<QObject> &receiver, Done done)
{
    // Deferred, so that even this local work never runs inside the caller's frame.
    QTimer::singleShot(0, this, [this, station, brightness, receiver, done = std::move(done)] {
        // Decoding at a small size bounds the pixels that the extraction has to look at: an 800 ×
        // 400 logo arrives as 96 × 48.
        const QImage image = StationLogoImage::decodeFile(u":/"_s + *station.logoAsset(), sampleSide);
        const ColorScheme scheme
            = image.isNull() ? fallbackScheme(station, brightness) : schemeFromImage(image, brightness);
        _complete(keyOf(station, brightness), scheme, receiver, done);
    });
}

void StationSchemes::_fromWeb(
    const Station &station, Brightness brightness, const QPointer<QObject> &receiver, Done done)
{
    const QUrl url(*station.logoUrl());
    const QString scheme = url.scheme();
    if (!_network || !url.isValid() || (scheme != u"http"_s && scheme != u"https"_s)) {
        // Even an address that is refused at once answers through the timer, which keeps `done`
        // from running inside schemeFor.
        QTimer::singleShot(0, this, [this, station, brightness, receiver, done = std::move(done)] {
            _complete(keyOf(station, brightness), fallbackScheme(station, brightness), receiver, done);
        });
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, config::userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = _network->get(request);
    StationLogoImage::limitBody(reply);
    // Owned by the reply, so the timer goes away with it and cannot fire for a deleted one.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply] {
        // A reply that has failed on its own is only waiting to finish: failing it again is an error.
        if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
            reply->abort();
    });
    // The limit covers the request only, not the decode after it. Aborting makes the reply emit
    // finished, so a timeout takes the same route as any other failed download.
    limit->start(_timeLimit);
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, station, brightness, receiver, done = std::move(done)] {
            // Deletion waits for the event loop because this runs inside the reply's own signal;
            // the body can still be read below.
            reply->deleteLater();
            // Decoded away from the GUI thread: even a logo within the limits may take a while.
            StationLogoImage::decodeLater(StationLogoImage::body(reply), sampleSide, this,
                [this, station, brightness, receiver, done](const QImage &image) {
                    // A failed, aborted or oversized download gives an empty body, which decodes
                    // to a null image, so this one test covers those cases as well as bytes that
                    // are no image.
                    const ColorScheme scheme = image.isNull() ? fallbackScheme(station, brightness)
                                                              : schemeFromImage(image, brightness);
                    _complete(keyOf(station, brightness), scheme, receiver, done);
                });
        });
}

StationSchemeResolver::StationSchemeResolver(QObject *parent)
    : QObject(parent)
{ }

void StationSchemeResolver::setSchemes(StationSchemes *schemes)
{
    if (schemes == _schemes)
        return;
    _schemes = schemes;
    Q_EMIT schemesChanged();
    _resolve();
}

void StationSchemeResolver::setStation(const Station &station)
{
    // Only the id decides whether to resolve again. Other changes to the same station are stored
    // without a signal, and the next resolve uses them.
    const bool sameId = station.id() == _station.id();
    _station = station;
    if (sameId)
        return;
    Q_EMIT stationChanged();
    _resolve();
}

void StationSchemeResolver::setDark(bool dark)
{
    if (dark == _dark)
        return;
    _dark = dark;
    Q_EMIT darkChanged();
    _resolve();
}

void StationSchemeResolver::componentComplete()
{
    // The flag starts out true and classBegin clears it, so an object made directly in C++
    // resolves from its setters, while one made by QML waits until its initial properties are set
    // and then asks once.
    _complete = true;
    _resolve();
}

void StationSchemeResolver::_resolve()
{
    if (!_complete || !_schemes || !_station.isValid())
        return;
    // After a light scheme has arrived, setDark(true) finds _resolvedDark false and _dark true, so
    // `resolved` turns false before the dark scheme is requested. A change of station alone leaves
    // the two equal and the old scheme in use.
    if (_resolvedDark != _dark && _resolved) {
        _resolved = false;
        Q_EMIT schemeChanged();
    }
    _resolvedDark = _dark;
    const Brightness brightness = _dark ? Brightness::dark : Brightness::light;
    // The id and brightness are captured as they were when asked, to be compared with the current
    // ones on arrival. Passing `this` as receiver keeps the callback from running on a destroyed
    // resolver.
    _schemes->schemeFor(
        _station, brightness, this, [this, id = _station.id(), dark = _dark](const ColorScheme &scheme) {
            // A late answer for a station or a brightness no longer shown.
            if (_station.id() != id || _dark != dark)
                return;
            _scheme = scheme;
            _resolved = true;
            Q_EMIT schemeChanged();
        });
}

} // namespace brizolet
