/*
 * Forwards each call to the matching ColorScheme function or to schemeFromImage, turning the dark
 * flag into a Brightness and a seed colour into its packed value.
 */
#include "ui/color_schemes.h"

#include "color/scheme_from_image.h"

namespace brizolet {

namespace {
Brightness brightnessOf(bool dark)
{
    return dark ? Brightness::dark : Brightness::light;
}
} // namespace

ColorScheme ColorSchemes::blend(const ColorScheme &from, const ColorScheme &to, double t) const
{
    return ColorScheme::blend(from, to, t);
}

ColorScheme ColorSchemes::tonalSpot(const QColor &seed, bool dark) const
{
    // rgba() packs alpha first, so an opaque #0D5EAF is passed as 0xFF0D5EAF.
    return ColorScheme::tonalSpot(seed.rgba(), brightnessOf(dark));
}

ColorScheme ColorSchemes::fidelity(const QColor &seed, bool dark) const
{
    return ColorScheme::fidelity(seed.rgba(), brightnessOf(dark));
}

ColorScheme ColorSchemes::fromImage(const QImage &image, bool dark) const
{
    return schemeFromImage(image, brightnessOf(dark));
}

} // namespace brizolet
