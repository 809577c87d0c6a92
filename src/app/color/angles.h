#pragma once

#include <cmath>

namespace brizolet::color {

/// An angle in degrees brought into [0, 360).
[[nodiscard]] inline double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

[[nodiscard]] inline int sanitizeDegrees(int degrees)
{
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

/// The shorter distance between two hues, in degrees (0…180).
[[nodiscard]] inline double differenceDegrees(double a, double b)
{
    return 180.0 - std::abs(std::abs(a - b) - 180.0);
}

} // namespace brizolet::color
