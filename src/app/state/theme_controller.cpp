#include "state/theme_controller.h"

#include "data/local_store.h"

#include <QJSEngine>

namespace brizolet {

ThemeController::ThemeController(LocalStore *store, QObject *parent)
    : QObject(parent)
    , _store(store)
    , _mode(store->themeMode())
    , _seed(store->themeSeed())
    , _gradient(store->themeGradient())
{ }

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
}

void ThemeController::setMode(const QString &name)
{
    if (const std::optional<ThemeMode> mode = themeModeFromName(name))
        setMode(*mode);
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

ColorScheme ThemeController::scheme(bool dark, const QVariant &deviceScheme) const
{
    std::optional<ColorScheme> device;
    if (deviceScheme.metaType() == QMetaType::fromType<ColorScheme>())
        device = deviceScheme.value<ColorScheme>();
    return scheme(dark ? Brightness::dark : Brightness::light, device);
}

ThemeController *ThemeControllerForeign::create(QQmlEngine *, QJSEngine *)
{
    // Start-up owns the controller; the engine must not delete it.
    if (controller)
        QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

} // namespace brizolet
