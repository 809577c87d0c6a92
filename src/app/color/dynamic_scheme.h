#pragma once

#include "color/hct.h"
#include "color/tonal_palette.h"

namespace brizolet::color {

/// How a scheme's palettes follow from its source colour.
enum class Variant {
    /// Calm: the source hue at moderate chroma, whatever the source's own chroma.
    tonalSpot,
    /// Faithful: keeps the source's chroma, and its tone for the primary container.
    fidelity,
};

/// The inputs from which every colour role is derived: the palettes, the source colour, and light
/// or dark. Contrast is the standard level.
struct DynamicScheme {
    Hct source = Hct::fromArgb(0xFF000000);
    Variant variant = Variant::tonalSpot;
    bool isDark = false;
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    [[nodiscard]] static DynamicScheme tonalSpot(const Hct &source, bool isDark);
    [[nodiscard]] static DynamicScheme fidelity(const Hct &source, bool isDark);
};

namespace detail {
/// Forgets every colour the module keeps between schemes, so that a benchmark can time a seed's
/// first scheme in a process.
void forgetKeptColors();
} // namespace detail

} // namespace brizolet::color
