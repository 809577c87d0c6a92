#pragma once

#include "models/station.h"
#include "models/theme_mode.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSettings>

#include <qcoro/qcorotask.h>

#include <optional>

namespace brizolet {

/// Typed access to the preferences that outlive a run. Reads are synchronous; writes are issued
/// at once and reach the disk on the next turn of the event loop, several writes of one turn in
/// a single file replacement.
///
/// The given settings object is only read: every change is kept in memory and written by the
/// store itself to a new file that is flushed, synced and read back before it replaces the old
/// one, so a full disk or an unwritable folder never leaves a damaged file behind. The curated
/// list's web copy is kept in a file of its own.
class LocalStore : public QObject {
    Q_OBJECT

public:
    /// The text shown once when changes can no longer be written.
    static const QString notSavedMessage;
    /// A longer cached copy of the curated list is not read.
    static constexpr qint64 maxCuratedBytes = 1024 * 1024;

    /// `curatedFile` is where the curated list's web copy is kept; empty means a file beside the
    /// preferences file.
    explicit LocalStore(QSettings *settings, QObject *parent = nullptr);
    LocalStore(QSettings *settings, QString curatedFile, QObject *parent = nullptr);
    ~LocalStore() override;

    [[nodiscard]] QList<Station> loadFavorites() const;
    [[nodiscard]] std::optional<Station> loadLastStation() const;
    [[nodiscard]] std::optional<QString> curatedStations() const;
    [[nodiscard]] bool showAllStations() const;
    [[nodiscard]] bool compactFavorites() const;
    [[nodiscard]] double volume() const;
    [[nodiscard]] ThemeMode themeMode() const;
    [[nodiscard]] std::optional<quint32> themeSeed() const;
    [[nodiscard]] bool themeGradient() const;

    /// Stored entries that this version cannot read are kept after the given stations.
    void saveFavorites(const QList<Station> &stations);
    void saveLastStation(const Station &station);
    /// The one write that callers wait for: completes once the text is on disk (or the write
    /// has failed).
    QCoro::Task<void> setCuratedStations(const QString &text);
    void setShowAllStations(bool on);
    void setCompactFavorites(bool on);
    void setVolume(double value);
    void setThemeMode(ThemeMode mode);
    void setThemeSeed(std::optional<quint32> seed);
    void setThemeGradient(bool on);

    /// Writes out what is pending now instead of on the next event-loop turn. False when the
    /// write failed; the changes stay in memory and are tried again with the next change.
    bool flush();

    /// False from a failed write until a later one succeeds.
    [[nodiscard]] bool saving() const { return !_failing; }
    [[nodiscard]] const QString &curatedFile() const { return _curatedFile; }

    /// The stored form of one station: compact JSON that keeps every UTF-16 unit, lone
    /// surrogates included.
    [[nodiscard]] static QString encodeStation(const Station &station);

Q_SIGNALS:
    /// A write failed after the last one that succeeded (or the first of the run).
    void saveFailed();
    /// saving() has changed.
    void savingChanged();

private:
    [[nodiscard]] static std::optional<Station> _decode(const QString &text);
    [[nodiscard]] QVariant _value(const QString &key) const;
    void _write(const QString &key, const QVariant &value);
    void _remove(const QString &key);
    void _schedule();
    [[nodiscard]] bool _writeFile();
    void _failed();
    [[nodiscard]] bool _bool(const QString &key, bool fallback) const;

    QSettings *_settings;
    QString _curatedFile;
    /// Changes over what the settings object read; an absent value is a removed key.
    QHash<QString, std::optional<QVariant>> _changes;
    /// Stored favorites entries that no station came from; kept on every save.
    std::optional<QStringList> _unreadable;
    bool _dirty = false;
    bool _failing = false;
    bool _scheduled = false;
};

} // namespace brizolet
