#pragma once

#include "color/color_spaces.h"

namespace brizolet::color {

/// The surround in which CAM16 predicts appearance. Everything here follows from the inputs of
/// make(); the defaults are the standard conditions every HCT value is defined under: D65, an
/// adapting luminance of 200/π·Y(L* 50)/100 cd/m², a mid-grey background and an average surround.
struct ViewingConditions {
    double n = 0.0;
    double aw = 0.0;
    double nbb = 0.0;
    double ncb = 0.0;
    double c = 0.0;
    double nc = 0.0;
    Vec3 rgbD {};
    double fl = 0.0;
    double flRoot = 0.0;
    double z = 0.0;

    [[nodiscard]] static ViewingConditions make(const Vec3 &whitePoint, double adaptingLuminance,
        double backgroundLstar, double surround, bool discountingIlluminant);
    /// The standard conditions, computed once.
    [[nodiscard]] static const ViewingConditions &standard();
};

} // namespace brizolet::color
