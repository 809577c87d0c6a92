#pragma once

#include "color/hct.h"

namespace brizolet::color {

/// Colour temperature after Ou, Woodcock and Wright (2004), on the colours of one chroma and
/// tone around the hue circle.
namespace temperature {

/// Warm is positive, cool negative; roughly −0.5 for greys and up to about 3 for saturated
/// oranges.
[[nodiscard]] double rawTemperature(const Hct &color);

/// The colour of the same chroma and tone on the other side of the temperature scale, found on
/// the arc from the warmest to the coldest hue that does not hold the input's hue. The answers
/// for the last few inputs are kept; safe from any thread.
[[nodiscard]] Hct complement(const Hct &input);

/// complement worked out afresh: some 360 solved colours.
[[nodiscard]] Hct complementUncached(const Hct &input);

} // namespace temperature
} // namespace brizolet::color
