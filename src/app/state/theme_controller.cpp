/*
 * Combines the stored choices with the system's appearance into one dark flag and two colour
 * schemes. Each setter compares, updates its member, writes the store and then emits, so a slot
 * that reads back sees the new value. Mode and system changes meet in _updateDark, which announces
 * only a real change of the result. Accent and device colour changes meet in _schemesChanged,
 * which empties the scheme caches that lightScheme and darkScheme refill on demand.
 */
#include "state/theme_controller.h"

#include "data/local_store.h"
#include "platform/system_theme.h"

#include <QJSEngine>

namespace brizolet {

// The QML names follow the stored modes one to one.
static_assert(int(ThemeController::Mode::System) == int(ThemeMode::system)
    && int(ThemeController::Mode::Light) == int(ThemeMode::light)
    && int(ThemeController::Mode::Dark) == int(ThemeMode::dark));

ThemeController::ThemeController(LocalStore *store, SystemTheme *system, QObject *parent)
    : QObject(parent)
    , _store(store)
    , _system(system)
    , _mode(store->themeMode())
    , _seed(store->themeSeed())
    , _gradient(store->themeGradient())
{
    // _dark holds the last announced result, not a choice. It needs its starting value before the
    // first _updateDark compares against it.
    _dark = dark();
    if (_system) {
        connect(_system, &SystemTheme::darkChanged, this, &ThemeController::_updateDark);
        connect(_system, &SystemTheme::deviceSchemesChanged, this, [this] {
            // An accent colour of the listener's own hides the device's.
            if (!_seed)
                _schemesChanged();
        });
    }
}

bool ThemeController::dark() const
{
    switch (_mode) {
    case ThemeMode::dark:
        return true;
    case ThemeMode::light:
        return false;
    case ThemeMode::system:
        break;
    }
    // Reached only in system mode; without a SystemTheme the answer is light.
    return _system && _system->dark();
}

void ThemeController::_updateDark()
{
    // Going from system mode on a dark system to dark mode gives true both times, so modeChanged
    // is sent but darkChanged is not.
    const bool now = dark();
    if (now == _dark)
        return;
    _dark = now;
    Q_EMIT darkChanged();
}

void ThemeController::_schemesChanged()
{
    // The caches are emptied before the signal, so a slot that reads a scheme builds the new one.
    _lightScheme.reset();
    _darkScheme.reset();
    Q_EMIT schemesChanged();
}

const ColorScheme &ThemeController::lightScheme() const
{
    // The returned reference points into the cache and ends with the next _schemesChanged, so
    // callers that keep a scheme must copy it.
    if (!_lightScheme)
        _lightScheme
            = scheme(Brightness::light, _system ? _system->deviceScheme(Brightness::light) : std::nullopt);
    return *_lightScheme;
}

const ColorScheme &ThemeController::darkScheme() const
{
    if (!_darkScheme)
        _darkScheme
            = scheme(Brightness::dark, _system ? _system->deviceScheme(Brightness::dark) : std::nullopt);
    return *_darkScheme;
}

std::optional<QColor> ThemeController::seed() const
{
    if (!_seed)
        return std::nullopt;
    return QColor::fromRgba(*_seed);
}

void ThemeController::setMode(ThemeMode mode)
{
    if (mode == _mode)
        return;
    _mode = mode;
    _store->setThemeMode(mode);
    Q_EMIT modeChanged();
    _updateDark();
}

void ThemeController::setQmlMode(Mode mode)
{
    // An enum value coming from QML may hold a number outside the enumerators, so the cast is made
    // only for the three known cases.
    switch (mode) {
    case Mode::System:
    case Mode::Light:
    case Mode::Dark:
        setMode(static_cast<ThemeMode>(mode));
        return;
    }
    // Any other number from QML is ignored.
}

void ThemeController::setSeed(std::optional<QColor> seed)
{
    _setSeed(seed ? std::optional<color::Argb>(seed->rgba()) : std::nullopt);
}

void ThemeController::setSeed(const QVariant &seed)
{
    if (seed.isNull()) {
        _setSeed(std::nullopt);
        return;
    }
    if (seed.metaType() != QMetaType::fromType<QColor>() && seed.metaType() != QMetaType::fromType<QString>())
        return;
    const auto color = seed.value<QColor>();
    // Text that names no colour converts to an invalid QColor, which leaves the current accent in
    // place.
    if (color.isValid())
        _setSeed(color.rgba());
}

void ThemeController::_setSeed(std::optional<color::Argb> seed)
{
    if (seed == _seed)
        return;
    _seed = seed;
    _store->setThemeSeed(seed);
    Q_EMIT seedChanged();
    // Clearing the accent also empties the caches, so device colours that changed while it hid
    // them are read afresh.
    _schemesChanged();
}

void ThemeController::setGradient(bool on)
{
    if (on == _gradient)
        return;
    _gradient = on;
    _store->setThemeGradient(on);
    Q_EMIT gradientChanged();
}

QVariant ThemeController::seedVariant() const
{
    if (!_seed)
        return {};
    return QVariant::fromValue(QColor::fromRgba(*_seed));
}

ColorScheme ThemeController::scheme(
    Brightness brightness, const std::optional<ColorScheme> &deviceScheme) const
{
    if (_seed)
        return ColorScheme::fidelity(*_seed, brightness);
    if (deviceScheme)
        return *deviceScheme;
    return ColorScheme::tonalSpot(defaultSeed, brightness);
}

ThemeController *ThemeControllerForeign::create(QQmlEngine *, QJSEngine *)
{
    // Start-up owns the controller; the engine must not delete it.
    if (controller)
        QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

} // namespace brizolet
