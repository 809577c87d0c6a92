#pragma once

#include "color/argb.h"

#include <span>
#include <vector>

namespace brizolet::color {

/// A colour of a quantized image and how many pixels it stands for.
struct ColorCount {
    Argb argb = 0;
    int count = 0;

    friend bool operator==(const ColorCount &, const ColorCount &) = default;
};

/// Weighted k-means in CIE L*a*b* over the distinct colours of the pixels, weighted by their pixel
/// counts, starting from the given cluster centres (at most maxColors of them are used).
///
/// Distinct colour i (numbered in order of first appearance) starts in cluster i mod k, so the
/// result depends only on the input. A point moves to a nearer centre only when that brings it
/// more than 3 L*a*b* units closer, and at most 10 rounds run. Alpha is ignored: every pixel
/// counts with its RGB.
/// Returns one entry per non-empty cluster, in cluster order; when two clusters round to the same
/// colour, the first one stands and the later one is dropped with its count.
[[nodiscard]] std::vector<ColorCount> quantizeWsmeans(
    std::span<const Argb> pixels, std::span<const Argb> startingClusters, int maxColors);

} // namespace brizolet::color
