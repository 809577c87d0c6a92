/*
 * Converts a ThemeMode to its text and back; the way back compares against themeModeName, so the
 * texts stand in one place, but a new mode must join its list.
 */
#include "models/theme_mode.h"

using namespace Qt::StringLiterals;

namespace brizolet {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return u"light"_s;
    case ThemeMode::dark:
        return u"dark"_s;
    case ThemeMode::system:
        break;
    }
    return u"system"_s;
}

std::optional<ThemeMode> themeModeFromName(const QString &name)
{
    for (ThemeMode mode : { ThemeMode::system, ThemeMode::light, ThemeMode::dark }) {
        if (themeModeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

} // namespace brizolet
