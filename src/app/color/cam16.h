#pragma once

#include "color/argb.h"
#include "color/viewing_conditions.h"

namespace brizolet::color {

/// The CAM16 appearance correlates of a colour: lightness J, chroma C, hue h (degrees), and
/// brightness Q, colourfulness M, saturation s.
struct Cam16 {
    double hue = 0.0;
    double chroma = 0.0;
    double j = 0.0;
    double q = 0.0;
    double m = 0.0;
    double s = 0.0;

    [[nodiscard]] static Cam16 fromArgb(
        Argb argb, const ViewingConditions &conditions = ViewingConditions::standard());
    /// The colour seen with lightness J, chroma C and hue h (degrees) under the conditions; out of
    /// gamut values are clamped per channel, so callers wanting a faithful colour use the HCT solver.
    [[nodiscard]] static Argb argbFromJch(double j, double chroma, double hue,
        const ViewingConditions &conditions = ViewingConditions::standard());
};

} // namespace brizolet::color
