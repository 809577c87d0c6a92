/*
 * Converts colours between sRGB and the CAM16 appearance model, as seen under given viewing
 * conditions. fromArgb goes from linear light through XYZ, cone responses and opponent axes to the
 * correlates; argbFromJch undoes those steps from J, chroma and hue alone. The two directions
 * mirror each other's constants, so a change to one needs its inverse in the other. Alpha is
 * ignored on the way in, and the colour that comes out is opaque.
 */
#include "color/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brizolet::color {

namespace {
double signum(double value)
{
    return value < 0.0 ? -1.0 : value == 0.0 ? 0.0 : 1.0;
}
} // namespace

Cam16 Cam16::fromArgb(Argb argb, const ViewingConditions &vc)
{
    const double redL = linearized(redOf(argb));
    const double greenL = linearized(greenOf(argb));
    const double blueL = linearized(blueOf(argb));
    // The same matrix as kSrgbToXyz in color_spaces.cpp; argbFromXyz applies its inverse, so the
    // copies must agree for round trips to hold.
    const double x = 0.41233895 * redL + 0.35762064 * greenL + 0.18051042 * blueL;
    const double y = 0.2126 * redL + 0.7152 * greenL + 0.0722 * blueL;
    const double z = 0.01932141 * redL + 0.11916382 * greenL + 0.95034478 * blueL;

    // Cone responses (M16), then von Kries adaptation to the white.
    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;
    const double rD = vc.rgbD[0] * rC;
    const double gD = vc.rgbD[1] * gC;
    const double bD = vc.rgbD[2] * bC;

    // Post-adaptation non-linear compression.
    const double rAF = std::pow(vc.fl * std::abs(rD) / 100.0, 0.42);
    const double gAF = std::pow(vc.fl * std::abs(gD) / 100.0, 0.42);
    const double bAF = std::pow(vc.fl * std::abs(bD) / 100.0, 0.42);
    // pow was given magnitudes, since a negative base with a fractional exponent yields NaN; the
    // sign returns here. The result stays within ±400.
    const double rA = signum(rD) * 400.0 * rAF / (rAF + 27.13);
    const double gA = signum(gD) * 400.0 * gAF / (gAF + 27.13);
    const double bA = signum(bD) * 400.0 * bAF / (bAF + 27.13);

    // Opponent dimensions.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double atanDegrees = std::atan2(b, a) * 180.0 / std::numbers::pi;
    const double hue = atanDegrees < 0.0 ? atanDegrees + 360.0
        : atanDegrees >= 360.0           ? atanDegrees - 360.0
                                         : atanDegrees;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;

    // The extra turn changes the cosine by no more than rounding, which is why argbFromJch can use
    // its hue as given.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    const double m = chroma * vc.flRoot;
    // Equals 100 · sqrt(m / q) with the common factors cancelled, so black, where q is 0, causes
    // no division by zero.
    const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return { .hue = hue, .chroma = chroma, .j = j, .q = q, .m = m, .s = s };
}

Argb Cam16::argbFromJch(double j, double chroma, double hue, const ViewingConditions &vc)
{
    // Undoes chroma = alpha · sqrt(j / 100): chroma 20 at j 25 gives alpha 40. Without the guard,
    // j = 0 would divide by zero.
    const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * std::numbers::pi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // t depends on a and b through u as well, so their common radius is solved in closed form
    // along the hue direction. Zero chroma gives gamma 0, a grey.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;

    const auto uncompress = [&vc](double adapted) {
        // Inverts 400 · x / (x + 27.13): an adapted 200 gives back 27.13. Magnitudes above 400
        // would make the base negative and pow NaN, hence the floor at 0.
        const double base = std::max(0.0, 27.13 * std::abs(adapted) / (400.0 - std::abs(adapted)));
        return signum(adapted) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
    };
    const double rF = uncompress(rA) / vc.rgbD[0];
    const double gF = uncompress(gA) / vc.rgbD[1];
    const double bF = uncompress(bA) / vc.rgbD[2];
    const double x = 1.86206786 * rF - 1.01125463 * gF + 0.14918677 * bF;
    const double y = 0.38752654 * rF + 0.62144744 * gF - 0.00897398 * bF;
    const double z = -0.01584150 * rF - 0.03412294 * gF + 1.04996444 * bF;
    return argbFromXyz({ x, y, z });
}

} // namespace brizolet::color
