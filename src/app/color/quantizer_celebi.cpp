#include "color/quantizer_celebi.h"

#include "color/quantizer_wu.h"

namespace brizolet::color {

std::vector<ColorCount> quantizeCelebi(std::span<const Argb> pixels, int maxColors)
{
    const std::vector<Argb> starts = quantizeWu(pixels, maxColors);
    return quantizeWsmeans(pixels, starts, maxColors);
}

} // namespace brizolet::color
