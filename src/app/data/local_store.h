#pragma once

#include "models/station.h"
#include "models/theme_mode.h"

#include <QList>
#include <QObject>
#include <QSettings>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace brizolet {

/// Typed access to the preferences that outlive a run. Reads are synchronous; writes are issued
/// at once and reach the disk on the next turn of the event loop, several writes of one turn in
/// a single atomic file replacement.
class LocalStore : public QObject {
    Q_OBJECT

public:
    explicit LocalStore(QSettings *settings, QObject *parent = nullptr);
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

    void saveFavorites(const QList<Station> &stations);
    void saveLastStation(const Station &station);
    /// The one write that callers wait for: completes once the text is on disk.
    QCoro::Task<void> setCuratedStations(const QString &text);
    void setShowAllStations(bool on);
    void setCompactFavorites(bool on);
    void setVolume(double value);
    void setThemeMode(ThemeMode mode);
    void setThemeSeed(std::optional<quint32> seed);
    void setThemeGradient(bool on);

    /// Writes out what is pending now instead of on the next event-loop turn.
    void flush();

    [[nodiscard]] static std::optional<Station> _decode(const QString &text);

private:
    void _write(const QString &key, const QVariant &value);
    [[nodiscard]] bool _bool(const QString &key, bool fallback) const;

    QSettings *_settings;
    QTimer _syncTimer;
};

} // namespace brizolet
