#include "data/local_store.h"

#include "data/verified_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <QScopeGuard>

#include <cmath>
#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace brizolet {

const QString LocalStore::notSavedMessage
    = u"Οι αλλαγές δεν αποθηκεύονται: δεν ήταν δυνατή η εγγραφή στον δίσκο."_s;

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

// Another instance of the app holds the lock only while it writes a few kilobytes.
constexpr int lockWaitMs = 1000;

// Qt's JSON writer escapes a lone surrogate as \uXXXX where a UTF-8 conversion would turn it
// into a replacement character, so ids survive the store byte for byte.
QString jsonString(const QString &text)
{
    const QByteArray quoted = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // A byte-order mark is dropped by readers on the way back: it goes as an escape too.
    return QString::fromUtf8(quoted.sliced(1, quoted.size() - 2)).replace(QChar(0xFEFF), u"\\ufeff"_s);
}

void appendMember(QString &out, QLatin1StringView key, const QString &jsonValue)
{
    if (out.size() > 1)
        out += u',';
    out += u'"';
    out += key;
    out += u"\":"_s;
    out += jsonValue;
}

// The value as a reader of the file will see it: lists of one or none come back in other types.
bool sameOnDisk(const QVariant &expected, const QVariant &read)
{
    if (expected.typeId() == QMetaType::QStringList)
        return expected.toStringList() == read.toStringList();
    return expected.toString() == read.toString();
}

// QLockFile breaks a lock of a process that has died only when the lock names it; a lock file
// left empty by a kill between its creation and its first write would hold for the stale time.
bool takeLock(QLockFile &lock)
{
    if (lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host, app;
    if (lock.error() == QLockFile::LockFailedError && !lock.getLockInfo(&pid, &host, &app))
        lock.removeStaleLockFile();
    return lock.tryLock(lockWaitMs);
}

} // namespace

LocalStore::LocalStore(QSettings *settings, QObject *parent)
    : LocalStore(settings, QString(), parent)
{ }

LocalStore::LocalStore(QSettings *settings, QString curatedFile, QObject *parent)
    : QObject(parent)
    , _settings(settings)
    , _curatedFile(std::move(curatedFile))
{
    if (_curatedFile.isEmpty()) {
        const QFileInfo prefs(_settings->fileName());
        _curatedFile = prefs.absoluteDir().filePath(prefs.completeBaseName() + u"-curated.json"_s);
    }
}

LocalStore::~LocalStore()
{
    if (_dirty)
        flush();
}

QString LocalStore::encodeStation(const Station &station)
{
    QString out = u"{"_s;
    appendMember(out, "id"_L1, jsonString(station.id()));
    appendMember(out, "name"_L1, jsonString(station.name()));
    appendMember(out, "streamUrl"_L1, jsonString(station.streamUrl()));
    if (station.frequency())
        appendMember(out, "frequency"_L1, jsonString(*station.frequency()));
    if (station.city())
        appendMember(out, "city"_L1, jsonString(*station.city()));
    QStringList genres;
    for (const QString &genre : station.genres())
        genres.append(jsonString(genre));
    appendMember(out, "genres"_L1, u'[' + genres.join(u',') + u']');
    if (station.logoUrl())
        appendMember(out, "logoUrl"_L1, jsonString(*station.logoUrl()));
    if (station.logoAsset())
        appendMember(out, "logoAsset"_L1, jsonString(*station.logoAsset()));
    appendMember(out, "source"_L1, jsonString(stationSourceName(station.source())));
    out += u'}';
    return out;
}

std::optional<Station> LocalStore::_decode(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        return Station::fromJson(document.object());
    } catch (const StationTypeError &) {
        return std::nullopt;
    }
}

QVariant LocalStore::_value(const QString &key) const
{
    const auto change = _changes.constFind(key);
    if (change != _changes.cend())
        return change->value_or(QVariant());
    return _settings->value(key);
}

QList<Station> LocalStore::loadFavorites() const
{
    const QVariant value = _value(kFavorites);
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
    const QVariant value = _value(kLastStation);
    if (!value.isValid())
        return std::nullopt;
    return _decode(value.toString());
}

std::optional<QString> LocalStore::curatedStations() const
{
    QFile file(_curatedFile);
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > maxCuratedBytes)
            return std::nullopt;
        return QString::fromUtf8(file.read(maxCuratedBytes));
    }
    // Earlier versions kept the copy inside the preferences file.
    const QVariant value = _value(kCuratedStations);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool LocalStore::_bool(const QString &key, bool fallback) const
{
    const QVariant value = _value(key);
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
    const double value = _value(kVolume).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 1.0;
}

ThemeMode LocalStore::themeMode() const
{
    return themeModeFromName(_value(kThemeMode).toString()).value_or(ThemeMode::system);
}

std::optional<quint32> LocalStore::themeSeed() const
{
    bool ok = false;
    const qlonglong value = _value(kThemeSeed).toLongLong(&ok);
    // Accept the ARGB value whether it was written unsigned or as a signed 32-bit integer.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return quint32(value & 0xFFFFFFFFLL);
}

void LocalStore::_write(const QString &key, const QVariant &value)
{
    _changes.insert(key, value);
    _schedule();
}

void LocalStore::_remove(const QString &key)
{
    _changes.insert(key, std::nullopt);
    _schedule();
}

void LocalStore::_schedule()
{
    _dirty = true;
    if (_scheduled)
        return;
    _scheduled = true;
    // Posted rather than timed: it runs before anything posted after the change, and a steady
    // stream of timers cannot keep pushing it back.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _scheduled = false;
            if (_dirty)
                flush();
        },
        Qt::QueuedConnection);
}

bool LocalStore::_writeFile()
{
    // Everything the file should hold: what was read, with the changes over it.
    QHash<QString, QVariant> content;
    for (const QString &key : _settings->allKeys())
        content.insert(key, _settings->value(key));
    for (auto it = _changes.cbegin(); it != _changes.cend(); ++it) {
        if (it->has_value())
            content.insert(it.key(), **it);
        else
            content.remove(it.key());
    }

    const QString path = _settings->fileName();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The same lock file that QSettings takes, so two instances of the app never interleave.
    QLockFile lock(path + u".lock"_s);
    if (!takeLock(lock))
        return false;
    return replaceFileVerified(
        path,
        [&content](const QString &fresh) {
            QSettings out(fresh, QSettings::IniFormat);
            out.setAtomicSyncRequired(false);
            for (auto it = content.cbegin(); it != content.cend(); ++it)
                out.setValue(it.key(), *it);
            out.sync();
            return out.status() == QSettings::NoError;
        },
        [&content](const QString &fresh) {
            // QSettings keeps what it wrote in memory under the file's name and would answer from
            // there: a second name for the same file makes it read the disk.
            const QString check = fresh + u".check"_s;
            std::error_code error;
            std::filesystem::create_hard_link(std::filesystem::path(fresh.toStdU16String()),
                std::filesystem::path(check.toStdU16String()), error);
            if (error)
                return false;
            const auto removeCheck = qScopeGuard([&check] { QFile::remove(check); });
            const QSettings in(check, QSettings::IniFormat);
            if (in.status() != QSettings::NoError || in.allKeys().size() != content.size())
                return false;
            for (auto it = content.cbegin(); it != content.cend(); ++it) {
                if (!in.contains(it.key()) || !sameOnDisk(*it, in.value(it.key())))
                    return false;
            }
            return true;
        });
}

void LocalStore::_failed()
{
    if (_failing)
        return;
    _failing = true;
    Q_EMIT saveFailed();
    Q_EMIT savingChanged();
}

bool LocalStore::flush()
{
    if (!_dirty)
        return !_failing;
    if (!_writeFile()) {
        _failed();
        return false;
    }
    _dirty = false;
    if (_failing) {
        _failing = false;
        Q_EMIT savingChanged();
    }
    return true;
}

void LocalStore::saveFavorites(const QList<Station> &stations)
{
    if (!_unreadable) {
        _unreadable.emplace();
        for (const QString &entry : _value(kFavorites).toStringList()) {
            if (!_decode(entry))
                _unreadable->append(entry);
        }
    }
    QStringList entries;
    entries.reserve(stations.size() + _unreadable->size());
    for (const Station &station : stations)
        entries.append(encodeStation(station));
    entries.append(*_unreadable);
    _write(kFavorites, entries);
}

void LocalStore::saveLastStation(const Station &station)
{
    _write(kLastStation, encodeStation(station));
}

QCoro::Task<void> LocalStore::setCuratedStations(const QString &text)
{
    // A cache: when it cannot be written the built-in list is used at the next start.
    if (replaceFileVerified(_curatedFile, text.toUtf8()) && _value(kCuratedStations).isValid()) {
        _remove(kCuratedStations);
        flush();
    }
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
    if (seed)
        _write(kThemeSeed, qlonglong(*seed));
    else
        _remove(kThemeSeed);
}

void LocalStore::setThemeGradient(bool on)
{
    _write(kThemeGradient, on);
}

} // namespace brizolet
