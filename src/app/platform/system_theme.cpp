/*
 * Holds the current appearance and turns updates into change signals. A setter given the value it
 * already holds returns early, so a reader can push everything it reads without causing needless
 * updates. The accent setter also derives both device schemes, which the getters then hand out as
 * stored.
 */
#include "platform/system_theme.h"

#include <QJSEngine>

namespace brizolet {

SystemTheme::SystemTheme(QObject *parent)
    : QObject(parent)
{ }

std::optional<ColorScheme> SystemTheme::deviceScheme(Brightness brightness) const
{
    return brightness == Brightness::dark ? _darkScheme : _lightScheme;
}

QVariant SystemTheme::lightDeviceSchemeVariant() const
{
    return _lightScheme ? QVariant::fromValue(*_lightScheme) : QVariant();
}

QVariant SystemTheme::darkDeviceSchemeVariant() const
{
    return _darkScheme ? QVariant::fromValue(*_darkScheme) : QVariant();
}

void SystemTheme::setDark(bool dark)
{
    if (dark == _dark)
        return;
    _dark = dark;
    Q_EMIT darkChanged();
}

void SystemTheme::setAccentColor(std::optional<color::Argb> accent)
{
    if (accent == _accent)
        return;
    // The accent and both schemes are all in place before the one signal that announces them, so a
    // listener cannot see a new accent beside old schemes.
    _accent = accent;
    // Built once per accent: QML reads the schemes on every rebuild of the shell.
    _lightScheme = accent ? std::optional(ColorScheme::tonalSpot(*accent, Brightness::light)) : std::nullopt;
    _darkScheme = accent ? std::optional(ColorScheme::tonalSpot(*accent, Brightness::dark)) : std::nullopt;
    Q_EMIT deviceSchemesChanged();
}

void SystemTheme::setReady()
{
    // Ready goes from false to true once; nothing here takes it back.
    if (_ready)
        return;
    _ready = true;
    Q_EMIT readyChanged();
}

SystemTheme *SystemThemeForeign::create(QQmlEngine *, QJSEngine *)
{
    // Start-up owns the object; the engine must not delete it.
    if (systemTheme)
        QJSEngine::setObjectOwnership(systemTheme, QJSEngine::CppOwnership);
    return systemTheme;
}

} // namespace brizolet
