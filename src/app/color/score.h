#pragma once

#include "color/argb.h"
#include "color/quantizer_wsmeans.h"

#include <span>
#include <vector>

namespace brizolet::color {

struct ScoreOptions {
    /// How many colours to return at most.
    int desired = 4;
    /// Returned alone when no colour qualifies.
    Argb fallback = 0xFF4285F4;
    /// Drop colours too grey (chroma below 5) or whose hue region covers at most 1 % of the image.
    bool filter = true;
};

/// Ranks the colours of a quantized image as theme sources: colours whose hue region (±15°)
/// covers much of the image and whose chroma is near 48 rank first, and the chosen colours are
/// kept as far apart in hue as possible (90° apart, relaxed in steps down to 15°).
/// The input order breaks ties.
[[nodiscard]] std::vector<Argb> score(std::span<const ColorCount> colors, const ScoreOptions &options = {});

} // namespace brizolet::color
