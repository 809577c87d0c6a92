#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace brizolet {
Q_NAMESPACE

/// Follow the operating system, or force light or dark. Names are also the stored texts.
enum class ThemeMode { system, light, dark };
Q_ENUM_NS(ThemeMode)

[[nodiscard]] QString themeModeName(ThemeMode mode);
/// The mode whose name equals the text exactly, absent for any other text.
[[nodiscard]] std::optional<ThemeMode> themeModeFromName(const QString &name);

} // namespace brizolet
