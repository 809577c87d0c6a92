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
class SystemTheme;

/// The listener's appearance choices — theme mode, accent colour, background gradient — kept in
/// the local store, and what they give with the system's appearance: whether the window is dark,
/// and the light and dark colour schemes. Each setter given the current value does nothing; each
/// real change is written to the store and notified once.
class ThemeController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode mode READ qmlMode WRITE setQmlMode NOTIFY modeChanged)
    /// The chosen accent colour, or undefined when the device colours are used.
    Q_PROPERTY(QVariant seed READ seedVariant WRITE setSeed NOTIFY seedChanged)
    Q_PROPERTY(bool gradient READ gradient WRITE setGradient NOTIFY gradientChanged)
    /// The mode, and for Mode.System the system's preference.
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(brizolet::ColorScheme lightScheme READ lightScheme NOTIFY schemesChanged)
    Q_PROPERTY(brizolet::ColorScheme darkScheme READ darkScheme NOTIFY schemesChanged)

public:
    /// ThemeMode as QML names it.
    enum class Mode { System, Light, Dark };
    Q_ENUM(Mode)

    /// Used when neither an accent colour is chosen nor device colours are offered.
    static constexpr color::Argb defaultSeed = 0xFF0D5EAF;

    /// Reads the three choices from the store at once and follows `system`, when given (without
    /// it the system counts as light, without device colours). Neither is owned.
    explicit ThemeController(LocalStore *store, SystemTheme *system = nullptr, QObject *parent = nullptr);

    [[nodiscard]] ThemeMode mode() const { return _mode; }
    [[nodiscard]] std::optional<QColor> seed() const;
    [[nodiscard]] std::optional<color::Argb> seedArgb() const { return _seed; }
    [[nodiscard]] bool gradient() const { return _gradient; }
    [[nodiscard]] bool dark() const;
    [[nodiscard]] const ColorScheme &lightScheme() const;
    [[nodiscard]] const ColorScheme &darkScheme() const;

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
    [[nodiscard]] Mode qmlMode() const { return static_cast<Mode>(_mode); }
    Q_INVOKABLE void setQmlMode(brizolet::ThemeController::Mode mode);
    [[nodiscard]] QVariant seedVariant() const;
    /// A colour (or colour text) chooses it; undefined or null clears it; anything else is ignored.
    Q_INVOKABLE void setSeed(const QVariant &seed);

Q_SIGNALS:
    void modeChanged();
    void seedChanged();
    void gradientChanged();
    void darkChanged();
    void schemesChanged();

private:
    void _setSeed(std::optional<color::Argb> seed);
    void _updateDark();
    void _schemesChanged();

    LocalStore *_store;
    SystemTheme *_system;
    ThemeMode _mode;
    std::optional<color::Argb> _seed;
    bool _gradient;
    bool _dark = false;
    // Built when first read after a change: a scheme from an accent colour is not cheap.
    mutable std::optional<ColorScheme> _lightScheme;
    mutable std::optional<ColorScheme> _darkScheme;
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
