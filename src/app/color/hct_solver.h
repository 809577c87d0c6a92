#pragma once

#include "color/argb.h"

#include <memory>

namespace brizolet::color {

/// The sRGB colour with the given CAM16 hue (degrees) and L* tone whose CAM16 chroma is as close
/// to the requested chroma as the gamut allows: the requested chroma when it fits, otherwise the
/// most colourful colour of that hue and tone.
[[nodiscard]] Argb solveHct(double hue, double chroma, double tone);

/// solveHct() for the whole degrees 0…360 at one chroma and tone, sharing what does not depend
/// on the hue.
class HueCircle {
public:
    HueCircle(double chroma, double tone);
    ~HueCircle();
    HueCircle(const HueCircle &) = delete;
    HueCircle &operator=(const HueCircle &) = delete;

    /// solveHct(degrees, chroma, tone), for 0 ≤ degrees ≤ 360.
    [[nodiscard]] Argb solve(int degrees);

private:
    struct Luminance;
    double _chroma;
    double _tone;
    std::unique_ptr<Luminance> _luminance;
};

} // namespace brizolet::color
