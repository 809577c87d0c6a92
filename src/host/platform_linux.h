#pragma once

#include "platform/portal_appearance_linux.h"

#include <QDBusConnection>
#include <QObject>

#include <xcb/xcb.h>

#include <optional>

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

/// The desktop portal's colour scheme as the app reads it (PortalAppearance): 1 is dark, 0 (no
/// preference) and 2 are light. Without a bus, a portal or the key, dark() stays absent.
class PortalDarkPreference final : public DarkPreference {
    Q_OBJECT

public:
    /// Asks the portal without waiting and follows its changes.
    explicit PortalDarkPreference(const QDBusConnection &bus, QObject *parent = nullptr);

    [[nodiscard]] std::optional<bool> dark() const override { return _appearance->dark(); }
    [[nodiscard]] bool settled() const override { return _appearance->settled(); }

private:
    PortalAppearance *_appearance;
    // What was last announced.
    std::optional<bool> _dark;
    bool _settled;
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
