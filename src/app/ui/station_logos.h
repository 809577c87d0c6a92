#pragma once

#include "models/station.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <array>
#include <cstdint>

namespace brizolet {

/// What a station shows when it has no logo: a palette colour chosen by its name and the initials
/// of its name. QML reads them as `StationLogos.fallbackColor(station)` and
/// `StationLogos.initials(name)`.
class StationLogos : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr std::array<std::uint32_t, 8> palette { 0xFF0D5EAF, 0xFF00897B, 0xFFD81B60, 0xFF6D4C41,
        0xFF5E35B1, 0xFFEF6C00, 0xFF3949AB, 0xFF2E7D32 };

    using QObject::QObject;

    /// FNV-1a over the UTF-8 bytes: unlike qHash it is unseeded, so a name keeps its colour from
    /// run to run and on every platform.
    [[nodiscard]] static std::uint32_t nameHash(const QString &name);
    [[nodiscard]] static int paletteIndex(const QString &name);
    [[nodiscard]] static std::uint32_t fallbackArgb(const Station &station);
    /// The first letters of the first two words that begin with a letter (any script), upper
    /// case; a name without such words gives its first two characters as they are. Characters
    /// are user-perceived ones, so a letter with a combining accent stays whole.
    [[nodiscard]] static QString initialsOf(const QString &name);

    Q_INVOKABLE [[nodiscard]] QColor fallbackColor(const brizolet::Station &station) const;
    Q_INVOKABLE [[nodiscard]] QString initials(const QString &name) const;
};

} // namespace brizolet
