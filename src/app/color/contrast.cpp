#include "color/contrast.h"

#include "color/color_spaces.h"

#include <algorithm>
#include <cmath>

namespace brizolet::color::contrast {

namespace {

double ratioOfYs(double y1, double y2)
{
    const double lighterY = std::max(y1, y2);
    const double darkerY = lighterY == y2 ? y1 : y2;
    return (lighterY + 5.0) / (darkerY + 5.0);
}

// L* is rounded when a tone becomes an sRGB colour; the solved tone is nudged by 0.4 beyond the
// exact answer so that the rounded colour still meets the ratio.
constexpr double kToneNudge = 0.4;
// Ratios this close to the request count as met.
constexpr double kRatioTolerance = 0.04;

} // namespace

double ratioOfTones(double toneA, double toneB)
{
    toneA = std::clamp(toneA, 0.0, 100.0);
    toneB = std::clamp(toneB, 0.0, 100.0);
    return ratioOfYs(yFromLstar(toneA), yFromLstar(toneB));
}

double lighter(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double darkY = yFromLstar(tone);
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    const double delta = std::abs(realContrast - ratio);
    if (realContrast < ratio && delta > kRatioTolerance)
        return -1.0;
    const double result = lstarFromY(lightY) + kToneNudge;
    if (result < 0.0 || result > 100.0)
        return -1.0;
    return result;
}

double darker(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return -1.0;
    const double lightY = yFromLstar(tone);
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    const double delta = std::abs(realContrast - ratio);
    if (realContrast < ratio && delta > kRatioTolerance)
        return -1.0;
    const double result = lstarFromY(darkY) - kToneNudge;
    if (result < 0.0 || result > 100.0)
        return -1.0;
    return result;
}

double lighterUnsafe(double tone, double ratio)
{
    const double safe = lighter(tone, ratio);
    return safe < 0.0 ? 100.0 : safe;
}

double darkerUnsafe(double tone, double ratio)
{
    const double safe = darker(tone, ratio);
    return safe < 0.0 ? 0.0 : safe;
}

} // namespace brizolet::color::contrast
