#include "color/quantizer_celebi.h"

#include "color/quantizer_wu.h"

#include <algorithm>
#include <iterator>

namespace brizolet::color {

std::vector<ColorCount> quantizeCelebi(std::span<const Argb> pixels, int maxColors)
{
    // The clear parts of a logo have a colour too, mostly black: averaged into the clusters they
    // would darken or wash out the colours that are seen.
    std::vector<Argb> opaque;
    opaque.reserve(pixels.size());
    std::copy_if(pixels.begin(), pixels.end(), std::back_inserter(opaque),
        [](Argb pixel) { return alphaOf(pixel) == 255; });
    const std::vector<Argb> starts = quantizeWu(opaque, maxColors);
    return quantizeWsmeans(opaque, starts, maxColors);
}

} // namespace brizolet::color
