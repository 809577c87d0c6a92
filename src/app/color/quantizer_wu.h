#pragma once

#include "color/argb.h"

#include <span>
#include <vector>

namespace brizolet::color {

/// Xiaolin Wu's colour quantizer ("Efficient Statistical Computations for Optimal Color
/// Quantization", Graphics Gems II, 1991): splits the RGB cube, at 5 bits per channel, into up
/// to maxColors boxes, each cut where it most reduces the variance. Pixels that are not fully
/// opaque are ignored.
/// Returns the mean colour of each non-empty box, in the order the boxes were made.
[[nodiscard]] std::vector<Argb> quantizeWu(std::span<const Argb> pixels, int maxColors);

} // namespace brizolet::color
