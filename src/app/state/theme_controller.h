#pragma once

#include "color/argb.h"
#include "color/color_scheme.h"
#include "models/theme_mode.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace brizolet {

class LocalStore;

/// The listener's appearance choices — theme mode, accent colour, background gradient — kept in
/// the local store, and the light and dark colour schemes they give. Each setter given the
/// current value does nothing; each real change is written to the store and notified once.
class ThemeController : public QObject {
    Q_OBJECT
    /// "system", "light" or "dark".
    Q_PROPERTY(QString mode READ modeName WRITE setMode NOTIFY modeChanged)
    /// The chosen accent colour, or undefined when the device colours are used.
    Q_PROPERTY(QVariant seed READ seedVariant WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(bool gradient READ gradient WRITE setGradient NOTIFY gradientChanged)

public:
    /// Used when neither an accent colour is chosen nor device colours are offered.
    static constexpr color::Argb defaultSeed = 0xFF0D5EAF;

    /// Reads the three choices from the store at once.
    explicit ThemeController(LocalStore *store, QObject *parent = nullptr);

    [[nodiscard]] ThemeMode mode() const { return _mode; }
    [[nodiscard]] std::optional<QColor> seed() const;
    [[nodiscard]] std::optional<color::Argb> seedArgb() const { return _seed; }
    [[nodiscard]] bool gradient() const { return _gradient; }

    void setMode(ThemeMode mode);
    void setSeed(std::optional<QColor> seed);
    void setSeed(const QColor &seed) { setSeed(std::optional<QColor>(seed)); }
    Q_INVOKABLE void setGradient(bool on);

    /// The scheme of the brightness: from the chosen accent colour (fidelity variant) when there
    /// is one, else the device scheme of that brightness when offered, else the default accent's
    /// tonal-spot scheme.
    [[nodiscard]] ColorScheme scheme(
        Brightness brightness, const std::optional<ColorScheme> &deviceScheme) const;

    // The QML faces of the above.
    [[nodiscard]] QString modeName() const { return themeModeName(_mode); }
    /// Texts other than the three mode names are ignored.
    Q_INVOKABLE void setMode(const QString &name);
    [[nodiscard]] QVariant seedVariant() const;
    /// A colour (or colour text) chooses it; undefined or null clears it; anything else is ignored.
    Q_INVOKABLE void setSeed(const QVariant &seed);
    /// deviceScheme is a colorScheme or undefined (SystemTheme.lightDeviceScheme fits). The result
    /// depends on `seed` only, so a binding calling this should also read `seed`.
    Q_INVOKABLE [[nodiscard]] brizolet::ColorScheme scheme(bool dark, const QVariant &deviceScheme) const;

Q_SIGNALS:
    void modeChanged();
    void seedChanged();
    void gradientChanged();

private:
    void _setSeed(std::optional<color::Argb> seed);

    LocalStore *_store;
    ThemeMode _mode;
    std::optional<color::Argb> _seed;
    bool _gradient;
};

/// Hands the controller that start-up made to QML as the singleton `ThemeController`.
struct ThemeControllerForeign {
    Q_GADGET
    QML_FOREIGN(brizolet::ThemeController)
    QML_NAMED_ELEMENT(ThemeController)
    QML_SINGLETON

public:
    /// Set by start-up before the first QML component that uses it is created.
    static inline ThemeController *controller = nullptr;

    [[nodiscard]] static ThemeController *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
};

} // namespace brizolet
