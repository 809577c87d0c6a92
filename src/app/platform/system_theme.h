#pragma once

#include "color/argb.h"
#include "color/color_scheme.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace brizolet {

/// What the operating system says about appearance: whether it prefers dark, and its accent
/// colour as a light and a dark device scheme (the accent's tonal-spot schemes). A platform
/// reader (followSystemTheme()) keeps it current; each property notifies once per real change.
class SystemTheme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    /// False until the platform's first answer, or the lack of one, is known.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool hasDeviceSchemes READ hasDeviceSchemes NOTIFY deviceSchemesChanged)
    /// colorScheme values, or undefined without an accent colour.
    Q_PROPERTY(QVariant lightDeviceScheme READ lightDeviceSchemeVariant NOTIFY deviceSchemesChanged)
    Q_PROPERTY(QVariant darkDeviceScheme READ darkDeviceSchemeVariant NOTIFY deviceSchemesChanged)

public:
    /// Light, without accent colour, not ready.
    explicit SystemTheme(QObject *parent = nullptr);

    [[nodiscard]] bool dark() const { return _dark; }
    [[nodiscard]] bool ready() const { return _ready; }
    [[nodiscard]] std::optional<color::Argb> accentColor() const { return _accent; }
    [[nodiscard]] bool hasDeviceSchemes() const { return _accent.has_value(); }
    [[nodiscard]] std::optional<ColorScheme> deviceScheme(Brightness brightness) const;

    [[nodiscard]] QVariant lightDeviceSchemeVariant() const;
    [[nodiscard]] QVariant darkDeviceSchemeVariant() const;

    // For the platform reader.
    void setDark(bool dark);
    void setAccentColor(std::optional<color::Argb> accent);
    void setReady();

Q_SIGNALS:
    void darkChanged();
    void deviceSchemesChanged();
    void readyChanged();

private:
    bool _dark = false;
    bool _ready = false;
    std::optional<color::Argb> _accent;
    std::optional<ColorScheme> _lightScheme;
    std::optional<ColorScheme> _darkScheme;
};

/// Hands the system theme that start-up made to QML as the singleton `SystemTheme`.
struct SystemThemeForeign {
    Q_GADGET
    QML_FOREIGN(brizolet::SystemTheme)
    QML_NAMED_ELEMENT(SystemTheme)
    QML_SINGLETON

public:
    /// Set by start-up before the first QML component that uses it is created.
    static inline SystemTheme *systemTheme = nullptr;

    [[nodiscard]] static SystemTheme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
};

} // namespace brizolet
