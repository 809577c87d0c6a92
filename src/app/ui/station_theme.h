#pragma once

#include "color/color_scheme.h"
#include "models/station.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQmlIntegration>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QQmlEngine;
class QJSEngine;

namespace brizolet {

/// Colour schemes taken from station logos, kept for the whole run under "<id>/light" and
/// "<id>/dark". A logo that is missing, fails to load or takes longer than the time limit gives
/// the tonal-spot scheme of the station's palette colour, which is kept too, so a failed
/// extraction is not retried. One per QML engine, and so one per run of the app.
class StationSchemes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using Done = std::function<void(const ColorScheme &)>;

    static constexpr std::chrono::milliseconds defaultTimeLimit { 6000 };
    static constexpr int sampleSide = 96;

    /// Logos with a web address load through `network` (not owned; may be null, and then they
    /// count as failed).
    explicit StationSchemes(QNetworkAccessManager *network,
        std::chrono::milliseconds timeLimit = defaultTimeLimit, QObject *parent = nullptr);

    /// The engine's own network access, so logos share the image loader's disk cache.
    static StationSchemes *create(QQmlEngine *engine, QJSEngine *);

    [[nodiscard]] static QString keyOf(const Station &station, Brightness brightness);
    [[nodiscard]] static ColorScheme fallbackScheme(const Station &station, Brightness brightness);

    /// Calls `done` with the station's scheme from the event loop, never before this call
    /// returns (not even when the scheme is cached), and only while `receiver` exists.
    void schemeFor(const Station &station, Brightness brightness, QObject *receiver, Done done);

    [[nodiscard]] bool isCached(const QString &key) const { return _cache.contains(key); }
    [[nodiscard]] qsizetype cacheSize() const { return _cache.size(); }

private:
    void _complete(
        const QString &key, const ColorScheme &scheme, const QPointer<QObject> &receiver, const Done &done);
    void _fromAsset(
        const Station &station, Brightness brightness, const QPointer<QObject> &receiver, Done done);
    void _fromWeb(
        const Station &station, Brightness brightness, const QPointer<QObject> &receiver, Done done);

    QPointer<QNetworkAccessManager> _network;
    std::chrono::milliseconds _timeLimit;
    QHash<QString, ColorScheme> _cache;
};

/// The scheme of one station at one brightness for a QML subtree. A new station (by id) keeps
/// the old scheme until the new one arrives; a new brightness drops it at once. Answers that
/// arrive for a station or brightness no longer shown are ignored.
class StationSchemeResolver : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(brizolet::StationSchemes *schemes READ schemes WRITE setSchemes NOTIFY schemesChanged)
    Q_PROPERTY(brizolet::Station station READ station WRITE setStation NOTIFY stationChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(brizolet::ColorScheme scheme READ scheme NOTIFY schemeChanged)
    Q_PROPERTY(bool resolved READ resolved NOTIFY schemeChanged)

public:
    explicit StationSchemeResolver(QObject *parent = nullptr);

    [[nodiscard]] StationSchemes *schemes() const { return _schemes; }
    void setSchemes(StationSchemes *schemes);
    [[nodiscard]] const Station &station() const { return _station; }
    void setStation(const Station &station);
    [[nodiscard]] bool dark() const { return _dark; }
    void setDark(bool dark);
    [[nodiscard]] const ColorScheme &scheme() const { return _scheme; }
    [[nodiscard]] bool resolved() const { return _resolved; }

    void classBegin() override { _complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void schemesChanged();
    void stationChanged();
    void darkChanged();
    void schemeChanged();

private:
    void _resolve();

    QPointer<StationSchemes> _schemes;
    Station _station;
    bool _dark = false;
    bool _complete = true;
    std::optional<bool> _resolvedDark;
    ColorScheme _scheme;
    bool _resolved = false;
};

} // namespace brizolet
