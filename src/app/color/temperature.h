#pragma once

#include "color/hct.h"

#include <span>

namespace brizolet::color {

/// Colour temperature after Ou, Woodcock and Wright (2004), on the colours of one chroma and
/// tone around the hue circle.
namespace temperature {

/// Warm is positive, cool negative; roughly −0.5 for greys and up to about 3 for saturated
/// oranges.
[[nodiscard]] double rawTemperature(const Hct &color);

/// The colour of the same chroma and tone on the other side of the temperature scale, found on
/// the arc from the warmest to the coldest hue that does not hold the input's hue. The answers
/// for the app's accent colours are known ahead and those for the last few other inputs are
/// kept; safe from any thread.
[[nodiscard]] Hct complement(const Hct &input);

/// complement worked out afresh: some 360 solved colours.
[[nodiscard]] Hct complementUncached(const Hct &input);

namespace detail {
/// A complement known ahead, by sRGB colour: an Hct is wholly its colour.
struct FixedComplement {
    Argb input;
    Argb complement;
};
/// The complements complement() answers without solving: those of the seeds the app offers.
[[nodiscard]] std::span<const FixedComplement> fixedComplements();

/// Empties the kept answers, for timing a seed's first scheme.
void forgetKeptComplements();
} // namespace detail

} // namespace temperature
} // namespace brizolet::color
