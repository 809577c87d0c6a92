#pragma once

#include <QDBusConnection>
#include <QObject>

#include <xcb/xcb.h>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace brizolet::host {

/// The system's light/dark preference as far as a title bar needs it.
class DarkPreference : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Absent while unknown and when the system offers no preference at all.
    [[nodiscard]] virtual std::optional<bool> dark() const = 0;
    /// True once the first answer, or the lack of one, is known.
    [[nodiscard]] virtual bool settled() const = 0;

Q_SIGNALS:
    /// After each change of dark() or settled().
    void changed();
};

/// The xdg-desktop-portal's "color-scheme" (namespace org.freedesktop.appearance): 1 is dark,
/// 0 (no preference) and 2 are light. Without a bus, a portal or the key, dark() stays absent.
class PortalDarkPreference final : public DarkPreference {
    Q_OBJECT

public:
    /// Asks the portal without waiting and follows its change signal.
    explicit PortalDarkPreference(const QDBusConnection &bus, QObject *parent = nullptr);

    [[nodiscard]] std::optional<bool> dark() const override { return _dark; }
    [[nodiscard]] bool settled() const override { return _settled; }

private Q_SLOTS:
    void _onSettingChanged(const QString &settingsNamespace, const QString &key, const QDBusVariant &value);

private:
    void _onRead(QDBusPendingCallWatcher *watcher);
    void _set(std::optional<bool> dark);

    QDBusConnection _bus;
    std::optional<bool> _dark;
    bool _settled = false;
    bool _changedWhileReading = false;
};

/// Writes `_GTK_THEME_VARIANT` ("dark" or "light") on a top-level X11 window, which window
/// managers read to draw its title bar in that variant, and rewrites it whenever the preference
/// changes. While the preference is unknown the property is left to the window manager's default.
class X11TitleBarVariant final : public QObject {
    Q_OBJECT

public:
    /// The window must outlive this object.
    X11TitleBarVariant(xcb_connection_t *connection, xcb_window_t window, const DarkPreference *preference,
        QObject *parent = nullptr);

private:
    void _apply();

    xcb_connection_t *_connection;
    xcb_window_t _window;
    const DarkPreference *_preference;
    xcb_atom_t _property = XCB_ATOM_NONE;
    xcb_atom_t _utf8String = XCB_ATOM_NONE;
    std::optional<bool> _written;
};

} // namespace brizolet::host
