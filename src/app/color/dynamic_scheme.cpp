/*
 * Derives a scheme's palettes from one source colour, either at fixed chromas or in proportion to
 * the source's own, and lets go of colours kept between schemes on request.
 */
#include "color/dynamic_scheme.h"

#include "color/angles.h"
#include "color/dislike.h"
#include "color/temperature.h"

#include <algorithm>

namespace brizolet::color {

namespace {
// Every scheme shares one red for errors.
const TonalPalette kErrorPalette { 25.0, 84.0 };
} // namespace

// Only the source's hue shapes the palettes. The tertiary hue is wrapped: 330 gives 390, which is
// 30.
DynamicScheme DynamicScheme::tonalSpot(const Hct &source, bool isDark)
{
    const double hue = source.hue();
    return { .source = source,
        .variant = Variant::tonalSpot,
        .isDark = isDark,
        .primary = { hue, 36.0 },
        .secondary = { hue, 16.0 },
        .tertiary = { sanitizeDegrees(hue + 60.0), 24.0 },
        .neutral = { hue, 6.0 },
        .neutralVariant = { hue, 8.0 },
        .error = kErrorPalette };
}

// The secondary chroma loses 32 but never more than half: 80 gives 48, while 48 gives 24 rather
// than 16. The two rules meet at 64.
DynamicScheme DynamicScheme::fidelity(const Hct &source, bool isDark)
{
    const double hue = source.hue();
    const double chroma = source.chroma();
    return { .source = source,
        .variant = Variant::fidelity,
        .isDark = isDark,
        .primary = { hue, chroma },
        .secondary = { hue, std::max(chroma - 32.0, chroma * 0.5) },
        .tertiary = TonalPalette::fromHct(fixIfDisliked(temperature::complement(source))),
        .neutral = { hue, chroma / 8.0 },
        .neutralVariant = { hue, chroma / 8.0 + 4.0 },
        .error = kErrorPalette };
}

namespace detail {
void forgetKeptColors()
{
    temperature::detail::forgetKeptComplements();
    forgetKeptTones();
}
} // namespace detail

} // namespace brizolet::color
