#include "data/local_store.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {
const auto kFavorites = u"favorites"_s;
const auto kLastStation = u"lastStation"_s;
const auto kCuratedStations = u"curatedStations"_s;
const auto kShowAllStations = u"showAllStations"_s;
const auto kCompactFavorites = u"compactFavorites"_s;
const auto kVolume = u"volume"_s;
const auto kThemeMode = u"themeMode"_s;
const auto kThemeSeed = u"themeSeed"_s;
const auto kThemeGradient = u"themeGradient"_s;

QString compactJson(const Station &station)
{
    return toQString(station.toJson().dump(-1, ' ', false, Json::error_handler_t::replace));
}
} // namespace

LocalStore::LocalStore(QSettings *settings, QObject *parent)
    : QObject(parent)
    , _settings(settings)
{
    // QSettings replaces the file atomically on sync, so a crash mid-write keeps the old file.
    _settings->setAtomicSyncRequired(true);
    _syncTimer.setSingleShot(true);
    _syncTimer.setInterval(0);
    connect(&_syncTimer, &QTimer::timeout, this, &LocalStore::flush);
}

LocalStore::~LocalStore()
{
    if (_syncTimer.isActive())
        flush();
}

std::optional<Station> LocalStore::_decode(const QString &text)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        const Json json = Json::parse(utf8.constBegin(), utf8.constEnd());
        if (!json.is_object())
            return std::nullopt;
        return Station::fromJson(json);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QList<Station> LocalStore::loadFavorites() const
{
    const QVariant value = _settings->value(kFavorites);
    QList<Station> stations;
    if (!value.isValid())
        return stations;
    for (const QString &entry : value.toStringList()) {
        if (auto station = _decode(entry))
            stations.append(std::move(*station));
    }
    return stations;
}

std::optional<Station> LocalStore::loadLastStation() const
{
    const QVariant value = _settings->value(kLastStation);
    if (!value.isValid())
        return std::nullopt;
    return _decode(value.toString());
}

std::optional<QString> LocalStore::curatedStations() const
{
    const QVariant value = _settings->value(kCuratedStations);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool LocalStore::_bool(const QString &key, bool fallback) const
{
    const QVariant value = _settings->value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

bool LocalStore::showAllStations() const
{
    return _bool(kShowAllStations, false);
}

bool LocalStore::compactFavorites() const
{
    return _bool(kCompactFavorites, false);
}

bool LocalStore::themeGradient() const
{
    return _bool(kThemeGradient, true);
}

double LocalStore::volume() const
{
    bool ok = false;
    const double value = _settings->value(kVolume).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 1.0;
}

ThemeMode LocalStore::themeMode() const
{
    return themeModeFromName(_settings->value(kThemeMode).toString()).value_or(ThemeMode::system);
}

std::optional<quint32> LocalStore::themeSeed() const
{
    bool ok = false;
    const qlonglong value = _settings->value(kThemeSeed).toLongLong(&ok);
    // Accept the ARGB value whether it was written unsigned or as a signed 32-bit integer.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(value & 0xFFFFFFFFLL);
}

void LocalStore::_write(const QString &key, const QVariant &value)
{
    _settings->setValue(key, value);
    _syncTimer.start();
}

void LocalStore::flush()
{
    _syncTimer.stop();
    _settings->sync();
}

void LocalStore::saveFavorites(const QList<Station> &stations)
{
    QStringList entries;
    entries.reserve(stations.size());
    for (const Station &station : stations)
        entries.append(compactJson(station));
    _write(kFavorites, entries);
}

void LocalStore::saveLastStation(const Station &station)
{
    _write(kLastStation, compactJson(station));
}

QCoro::Task<void> LocalStore::setCuratedStations(const QString &text)
{
    _settings->setValue(kCuratedStations, text);
    flush();
    co_return;
}

void LocalStore::setShowAllStations(bool on)
{
    _write(kShowAllStations, on);
}

void LocalStore::setCompactFavorites(bool on)
{
    _write(kCompactFavorites, on);
}

void LocalStore::setVolume(double value)
{
    _write(kVolume, value);
}

void LocalStore::setThemeMode(ThemeMode mode)
{
    _write(kThemeMode, themeModeName(mode));
}

void LocalStore::setThemeSeed(std::optional<quint32> seed)
{
    if (seed) {
        _write(kThemeSeed, qlonglong(*seed));
    } else {
        _settings->remove(kThemeSeed);
        _syncTimer.start();
    }
}

void LocalStore::setThemeGradient(bool on)
{
    _write(kThemeGradient, on);
}

} // namespace brizolet
