#pragma once

#include "color/quantizer_wsmeans.h"

namespace brizolet::color {

/// Wu's quantizer gives the starting centres for weighted k-means, which refines them (after
/// M. Emre Celebi, "Improving the performance of k-means for color quantization", 2011): the
/// image's colours, at most maxColors, with their pixel counts. Only fully opaque pixels count:
/// the others are dropped before both steps.
[[nodiscard]] std::vector<ColorCount> quantizeCelebi(std::span<const Argb> pixels, int maxColors);

} // namespace brizolet::color
