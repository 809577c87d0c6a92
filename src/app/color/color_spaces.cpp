#include "color/color_spaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brizolet::color {

namespace {

// IEC 61966-2-1 primaries with the D65 white above; the inverse is kept to full precision so that
// a round trip through XYZ lands on the same 8-bit values.
constexpr std::array<Vec3, 3> kSrgbToXyz { {
    { 0.41233895, 0.35762064, 0.18051042 },
    { 0.2126, 0.7152, 0.0722 },
    { 0.01932141, 0.11916382, 0.95034478 },
} };
constexpr std::array<Vec3, 3> kXyzToSrgb { {
    { 3.2413774792388685, -1.5376652402851851, -0.49885366846268053 },
    { -0.9691452513005321, 1.8758853451067872, 0.04156585616912061 },
    { 0.05562093689691305, -0.20395524564742123, 1.0571799111220335 },
} };

// CIE constants of the L* curve: the linear toe below epsilon.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

Vec3 multiply(const Vec3 &row, const std::array<Vec3, 3> &matrix)
{
    return { row[0] * matrix[0][0] + row[1] * matrix[0][1] + row[2] * matrix[0][2],
        row[0] * matrix[1][0] + row[1] * matrix[1][1] + row[2] * matrix[1][2],
        row[0] * matrix[2][0] + row[1] * matrix[2][1] + row[2] * matrix[2][2] };
}

double labF(double t)
{
    if (t > kEpsilon)
        return std::pow(t, 1.0 / 3.0);
    return (kKappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    const double ft3 = ft * ft * ft;
    if (ft3 > kEpsilon)
        return ft3;
    return (116.0 * ft - 16.0) / kKappa;
}

} // namespace

namespace {

double linearizedUncached(int channel)
{
    const double normalized = channel / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

const std::array<double, 256> &linearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> result {};
        for (std::size_t i = 0; i < result.size(); ++i)
            result[i] = linearizedUncached(int(i));
        return result;
    }();
    return table;
}

constexpr double kBucketsPerUnit = 10.0;

/// Per bucket of linear values, the index of the first step above the bucket's lowest value.
const std::array<std::uint8_t, 1001> &firstStepAbove()
{
    static const std::array<std::uint8_t, 1001> table = [] {
        std::array<std::uint8_t, 1001> result {};
        const std::array<double, 255> &steps = channelSteps();
        for (std::size_t bucket = 0; bucket < result.size(); ++bucket) {
            // Lower than any value that lands in the bucket.
            const double lowest = (double(bucket) - 1.0) / kBucketsPerUnit;
            result[bucket]
                = std::uint8_t(std::upper_bound(steps.cbegin(), steps.cend(), lowest) - steps.cbegin());
        }
        return result;
    }();
    return table;
}

// Far wider than the few ulps by which the formula and the table can disagree.
constexpr double kStepMargin = 1e-9;

int delinearizedSlow(double linear)
{
    const double channel = roundHalfUp(delinearizedExact(linear));
    if (!(channel >= 0.0)) // also NaN, which some degenerate Lab points produce
        return 0;
    return channel > 255.0 ? 255 : int(channel);
}

} // namespace

// The linear values at which an 8-bit channel rounds up from i to i + 1, from the same curve as
// linearized(). A value clearly between two of them has its channel without a pow; one within a
// hair of a step is left to the exact formula, whose rounding decides it.
const std::array<double, 255> &channelSteps()
{
    static const std::array<double, 255> steps = [] {
        std::array<double, 255> result {};
        for (std::size_t i = 0; i < result.size(); ++i) {
            const double normalized = (double(i) + 0.5) / 255.0;
            result[i] = normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                                  : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
        return result;
    }();
    return steps;
}

double linearized(int channel)
{
    if (channel < 0 || channel > 255)
        return linearizedUncached(channel);
    return linearTable()[std::size_t(channel)];
}

double delinearizedExact(double linear)
{
    const double normalized = linear / 100.0;
    const double encoded
        = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

int delinearized(double linear)
{
    const std::array<double, 255> &steps = channelSteps();
    // The first step above the value; its index is the channel. A table by tenths of a percent
    // gives the first step that can be it, a few more comparisons the one.
    const auto above = linear >= 0.0 && linear < 100.0
        ? std::find_if(steps.cbegin() + firstStepAbove()[std::size_t(linear * kBucketsPerUnit)], steps.cend(),
            [linear](double step) { return linear < step; })
        : std::upper_bound(steps.cbegin(), steps.cend(), linear);
    if (above == steps.cend()) {
        if (linear > steps.back() * (1.0 + kStepMargin))
            return 255;
    } else if (above == steps.cbegin()) {
        if (linear < steps.front() * (1.0 - kStepMargin))
            return 0;
    } else if (*above - linear > *above * kStepMargin && linear - above[-1] > above[-1] * kStepMargin) {
        return int(above - steps.cbegin());
    }
    return delinearizedSlow(linear);
}

Argb argbFromLinrgb(const Vec3 &linrgb)
{
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 xyzFromArgb(Argb argb)
{
    return multiply(
        { linearized(redOf(argb)), linearized(greenOf(argb)), linearized(blueOf(argb)) }, kSrgbToXyz);
}

Argb argbFromXyz(const Vec3 &xyz)
{
    return argbFromLinrgb(multiply(xyz, kXyzToSrgb));
}

Vec3 labFromArgb(Argb argb)
{
    const Vec3 xyz = xyzFromArgb(argb);
    const double fx = labF(xyz[0] / whitePointD65[0]);
    const double fy = labF(xyz[1] / whitePointD65[1]);
    const double fz = labF(xyz[2] / whitePointD65[2]);
    return { 116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz) };
}

Argb argbFromLab(const Vec3 &lab)
{
    const double fy = (lab[0] + 16.0) / 116.0;
    const double fx = lab[1] / 500.0 + fy;
    const double fz = fy - lab[2] / 200.0;
    return argbFromXyz(
        { labInvF(fx) * whitePointD65[0], labInvF(fy) * whitePointD65[1], labInvF(fz) * whitePointD65[2] });
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromArgb(Argb argb)
{
    return 116.0 * labF(xyzFromArgb(argb)[1] / 100.0) - 16.0;
}

Argb argbFromLstar(double lstar)
{
    const int channel = delinearized(yFromLstar(lstar));
    return argbFromRgb(channel, channel, channel);
}

} // namespace brizolet::color
