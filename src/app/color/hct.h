#pragma once

#include "color/argb.h"

namespace brizolet::color {

/// A colour by hue (CAM16, degrees), chroma (CAM16) and tone (L*). The three components are
/// always those of the stored sRGB colour, so a requested chroma may come back lower.
class Hct {
public:
    [[nodiscard]] static Hct fromArgb(Argb argb);
    /// The sRGB colour nearest to the request, see solveHct().
    [[nodiscard]] static Hct from(double hue, double chroma, double tone);

    [[nodiscard]] double hue() const { return _hue; }
    [[nodiscard]] double chroma() const { return _chroma; }
    [[nodiscard]] double tone() const { return _tone; }
    [[nodiscard]] Argb toArgb() const { return _argb; }

private:
    explicit Hct(Argb argb);

    Argb _argb = 0;
    double _hue = 0.0;
    double _chroma = 0.0;
    double _tone = 0.0;
};

} // namespace brizolet::color
