#pragma once

#include "color/argb.h"

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

namespace brizolet {

/// The xdg-desktop-portal's appearance settings (Settings interface, namespace
/// org.freedesktop.appearance), read in this one place for both the window's title bar and the
/// app's theme: "color-scheme" (1 dark, 2 light, 0 no preference) and "accent-color" (sRGB, each
/// channel 0…1; values outside that range mean no accent colour). Reads the namespace at once
/// without waiting and follows the portal's change signal.
class PortalAppearance : public QObject {
    Q_OBJECT

public:
    explicit PortalAppearance(const QDBusConnection &bus, QObject *parent = nullptr);

    /// The colour scheme; absent while unknown and without a bus, a portal, the key or a whole
    /// number under it.
    [[nodiscard]] std::optional<uint> colorScheme() const { return _colorScheme; }
    /// Whether the colour scheme prefers dark; absent as colorScheme() is.
    [[nodiscard]] std::optional<bool> dark() const
    {
        return _colorScheme ? std::optional<bool>(*_colorScheme == 1) : std::nullopt;
    }
    [[nodiscard]] std::optional<color::Argb> accentColor() const { return _accentColor; }
    /// True once the first answer, or the lack of one, is known.
    [[nodiscard]] bool settled() const { return _settled; }

Q_SIGNALS:
    /// After each change of a value or of settled().
    void changed();

private Q_SLOTS:
    void _onSettingChanged(const QString &settingsNamespace, const QString &key, const QDBusVariant &value);

private:
    void _onReadAll(QDBusPendingCallWatcher *watcher);
    /// True when the value changed.
    bool _apply(const QString &key, const QVariant &value);

    QDBusConnection _bus;
    std::optional<uint> _colorScheme;
    std::optional<color::Argb> _accentColor;
    bool _settled = false;
    /// Keys signalled while the first reading was on its way: newer than its answer.
    QSet<QString> _changedWhileReading;
};

} // namespace brizolet
