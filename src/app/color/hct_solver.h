#pragma once

#include "color/argb.h"

namespace brizolet::color {

/// The sRGB colour with the given CAM16 hue (degrees) and L* tone whose CAM16 chroma is as close
/// to the requested chroma as the gamut allows: the requested chroma when it fits, otherwise the
/// most colourful colour of that hue and tone.
[[nodiscard]] Argb solveHct(double hue, double chroma, double tone);

} // namespace brizolet::color
