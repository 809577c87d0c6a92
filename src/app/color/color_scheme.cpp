/*
 * Builds colour schemes from a seed colour or from two existing schemes. A seed is converted to
 * HCT, expanded to a dynamic scheme and flattened into the role array by fromDynamicScheme,
 * whereas blend works directly on two finished arrays.
 */
#include "color/color_scheme.h"

#include "color/hct.h"

#include <algorithm>
#include <cmath>

namespace brizolet {

namespace {

constexpr color::Argb kDefaultAccent = 0xFF0D5EAF;

color::Argb blendArgb(color::Argb from, color::Argb to, double t)
{
    color::Argb result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = double((from >> shift) & 0xFF);
        const double b = double((to >> shift) & 0xFF);
        // Each byte is rounded on its own: 10 to 13 at t = 0.5 is 11.5, stored as 12. t must lie
        // in [0, 1], or a channel could spill into its neighbours.
        result |= color::Argb(color::roundHalfUp(a + (b - a) * t)) << shift;
    }
    return result;
}

} // namespace

// The tonalSpot path must keep using the two-argument constructor; default-constructing a scheme
// there would re-enter the initialization of this static.
ColorScheme::ColorScheme()
{
    // QML and QVariant default-construct values often; the default never changes.
    static const ColorScheme defaultScheme = tonalSpot(kDefaultAccent, Brightness::light);
    *this = defaultScheme;
}

ColorScheme::ColorScheme(const std::array<color::Argb, color::kRoleCount> &roles, Brightness brightness)
    : _roles(roles)
    , _brightness(brightness)
{ }

ColorScheme ColorScheme::tonalSpot(color::Argb seed, Brightness brightness)
{
    return fromDynamicScheme(
        color::DynamicScheme::tonalSpot(color::Hct::fromArgb(seed), brightness == Brightness::dark));
}

ColorScheme ColorScheme::fidelity(color::Argb seed, Brightness brightness)
{
    return fromDynamicScheme(
        color::DynamicScheme::fidelity(color::Hct::fromArgb(seed), brightness == Brightness::dark));
}

ColorScheme ColorScheme::fromDynamicScheme(const color::DynamicScheme &scheme)
{
    return { color::allRoles(scheme), scheme.isDark ? Brightness::dark : Brightness::light };
}

ColorScheme ColorScheme::blend(const ColorScheme &from, const ColorScheme &to, double t)
{
    // NaN is caught first because clamp would pass it through, and converting NaN to an integer
    // channel is undefined.
    t = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    std::array<color::Argb, color::kRoleCount> roles {};
    for (std::size_t i = 0; i < roles.size(); ++i)
        roles[i] = blendArgb(from._roles[i], to._roles[i], t);
    return { roles, t < 0.5 ? from._brightness : to._brightness };
}

} // namespace brizolet
