#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace brizolet {

class SystemTheme;

/// Follows the xdg-desktop-portal Settings interface (namespace org.freedesktop.appearance):
/// "color-scheme" (1 dark, 2 light, 0 no preference, which counts as light) and "accent-color"
/// (sRGB, each channel 0…1; values outside that range mean no accent colour). A missing portal
/// or key leaves the theme light and without accent colour.
class PortalThemeReader : public QObject {
    Q_OBJECT

public:
    /// Reads both keys at once without waiting and subscribes to their changes on bus.
    PortalThemeReader(SystemTheme *theme, const QDBusConnection &bus);

private Q_SLOTS:
    void _onSettingChanged(const QString &settingsNamespace, const QString &key, const QDBusVariant &value);

private:
    void _onReadAll(QDBusPendingCallWatcher *watcher);
    void _apply(const QString &key, const QVariant &value);

    SystemTheme *_theme;
    QDBusConnection _bus;
};

} // namespace brizolet
