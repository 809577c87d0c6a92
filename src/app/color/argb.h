#pragma once

#include <cmath>
#include <cstdint>

namespace brizolet::color {

/// A colour as 0xAARRGGBB.
using Argb = std::uint32_t;

[[nodiscard]] constexpr int alphaOf(Argb argb)
{
    return int((argb >> 24) & 0xFF);
}
[[nodiscard]] constexpr int redOf(Argb argb)
{
    return int((argb >> 16) & 0xFF);
}
[[nodiscard]] constexpr int greenOf(Argb argb)
{
    return int((argb >> 8) & 0xFF);
}
[[nodiscard]] constexpr int blueOf(Argb argb)
{
    return int(argb & 0xFF);
}

[[nodiscard]] constexpr Argb argbFromRgb(int red, int green, int blue)
{
    return 0xFF000000u | (Argb(red & 0xFF) << 16) | (Argb(green & 0xFF) << 8) | Argb(blue & 0xFF);
}

/// Nearest integer with halves going up, as every reference value was rounded; std::round
/// differs for negative halves.
[[nodiscard]] inline double roundHalfUp(double value)
{
    const double down = std::floor(value);
    return value - down >= 0.5 ? down + 1.0 : down;
}

} // namespace brizolet::color
