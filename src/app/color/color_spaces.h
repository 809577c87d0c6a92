#pragma once

#include "color/argb.h"

#include <array>

namespace brizolet::color {

/// Linear-light channels scaled to 0…100, CIE XYZ under D65 with Y in 0…100, or CIE L*a*b*.
using Vec3 = std::array<double, 3>;

inline constexpr Vec3 whitePointD65 { 95.047, 100.0, 108.883 };

/// An 8-bit sRGB channel to linear light in 0…100.
[[nodiscard]] double linearized(int channel);
/// Linear light in 0…100 to an 8-bit sRGB channel, rounded and clamped.
[[nodiscard]] int delinearized(double linear);
/// Linear light in 0…100 to an unrounded sRGB channel in 0…255 (may leave that range).
[[nodiscard]] double delinearizedExact(double linear);

[[nodiscard]] Argb argbFromLinrgb(const Vec3 &linrgb);
[[nodiscard]] Vec3 xyzFromArgb(Argb argb);
[[nodiscard]] Argb argbFromXyz(const Vec3 &xyz);
[[nodiscard]] Vec3 labFromArgb(Argb argb);
[[nodiscard]] Argb argbFromLab(const Vec3 &lab);

/// CIE lightness L* (0…100) of relative luminance Y (0…100) and back.
[[nodiscard]] double lstarFromY(double y);
[[nodiscard]] double yFromLstar(double lstar);
[[nodiscard]] double lstarFromArgb(Argb argb);
/// The grey of the given L*.
[[nodiscard]] Argb argbFromLstar(double lstar);

/// The linear values (0–100) at which an 8-bit channel rounds up from i to i + 1.
const std::array<double, 255> &channelSteps();

} // namespace brizolet::color
