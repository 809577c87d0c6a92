#include "platform/portal_appearance_linux.h"
#include "platform/system_theme.h"
#include "platform/system_theme_reader.h"

namespace brizolet {

void followSystemTheme(SystemTheme *theme)
{
    // No preference, a missing key or a missing portal all count as light.
    auto *appearance = new PortalAppearance(QDBusConnection::sessionBus(), theme);
    const auto update = [theme, appearance] {
        theme->setDark(appearance->dark().value_or(false));
        theme->setAccentColor(appearance->accentColor());
        if (appearance->settled())
            theme->setReady();
    };
    QObject::connect(appearance, &PortalAppearance::changed, theme, update);
    update();
}

} // namespace brizolet
