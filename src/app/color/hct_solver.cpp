#include "color/hct_solver.h"

#include "color/angles.h"
#include "color/color_spaces.h"
#include "color/viewing_conditions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>

namespace brizolet::color {

namespace {

// Linear sRGB (0…100) to the adapted cone responses of the standard viewing conditions, already
// scaled by F_L/100 so that only the compression remains: M16 · sRGB→XYZ · diag(D) · F_L / 100.
constexpr std::array<Vec3, 3> kScaledDiscountFromLinrgb { {
    { 0.001200833568784504, 0.002389694492170889, 0.0002795742885861124 },
    { 0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398 },
    { 0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076 },
} };
// Its inverse.
constexpr std::array<Vec3, 3> kLinrgbFromScaledDiscount { {
    { 1373.2198709594231, -1100.4251190754821, -7.278681089101213 },
    { -271.815969077903, 559.6580465940733, -32.46047482791194 },
    { 1.9622899599665666, -57.173814538844006, 308.7233197812385 },
} };
constexpr Vec3 kYFromLinrgb { 0.2126, 0.7152, 0.0722 };

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Vec3 multiply(const Vec3 &row, const std::array<Vec3, 3> &matrix)
{
    return { row[0] * matrix[0][0] + row[1] * matrix[0][1] + row[2] * matrix[0][2],
        row[0] * matrix[1][0] + row[1] * matrix[1][1] + row[2] * matrix[1][2],
        row[0] * matrix[2][0] + row[1] * matrix[2][1] + row[2] * matrix[2][2] };
}

double signum(double value)
{
    return value < 0.0 ? -1.0 : value == 0.0 ? 0.0 : 1.0;
}

double sanitizeRadians(double angle)
{
    return std::fmod(angle + std::numbers::pi * 8.0, kTwoPi);
}

double chromaticAdaptation(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double inverseChromaticAdaptation(double adapted)
{
    const double adaptedAbs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * adaptedAbs / (400.0 - adaptedAbs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

/// CAM16 hue in radians of a linear RGB colour.
double hueOf(const Vec3 &linrgb)
{
    const Vec3 scaledDiscount = multiply(linrgb, kScaledDiscountFromLinrgb);
    const double rA = chromaticAdaptation(scaledDiscount[0]);
    const double gA = chromaticAdaptation(scaledDiscount[1]);
    const double bA = chromaticAdaptation(scaledDiscount[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

Vec3 lerpPoint(const Vec3 &source, double t, const Vec3 &target)
{
    return { source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
        source[2] + (target[2] - source[2]) * t };
}

Vec3 setCoordinate(const Vec3 &source, double coordinate, const Vec3 &target, std::size_t axis)
{
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return lerpPoint(source, t, target);
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

/// The nth of the 12 edges of the RGB cube, cut by the plane of luminance y; nullopt-like
/// negative point when the plane misses that edge.
Vec3 nthVertex(double y, int n)
{
    const double kR = kYFromLinrgb[0];
    const double kG = kYFromLinrgb[1];
    const double kB = kYFromLinrgb[2];
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double g = coordA;
        const double b = coordB;
        const double r = (y - g * kG - b * kB) / kR;
        return isBounded(r) ? Vec3 { r, g, b } : Vec3 { -1.0, -1.0, -1.0 };
    }
    if (n < 8) {
        const double b = coordA;
        const double r = coordB;
        const double g = (y - r * kR - b * kB) / kG;
        return isBounded(g) ? Vec3 { r, g, b } : Vec3 { -1.0, -1.0, -1.0 };
    }
    const double r = coordA;
    const double g = coordB;
    const double b = (y - r * kR - g * kG) / kB;
    return isBounded(b) ? Vec3 { r, g, b } : Vec3 { -1.0, -1.0, -1.0 };
}

/// The vertices of the constant-luminance polygon of luminance y, where the plane cuts the edges
/// of the RGB cube, with their hues: the same for every hue solved at that luminance.
struct Polygon {
    std::array<Vec3, 12> vertices {};
    std::array<double, 12> hues {};
    std::array<bool, 12> present {};

    explicit Polygon(double y)
    {
        for (int n = 0; n < 12; ++n) {
            const auto i = std::size_t(n);
            vertices[i] = nthVertex(y, n);
            present[i] = vertices[i][0] >= 0.0;
            if (present[i])
                hues[i] = hueOf(vertices[i]);
        }
    }
};

struct Segment {
    Vec3 left;
    Vec3 right;
    double leftHue;
};

/// The two vertices of the constant-luminance polygon whose hues bracket the target hue.
Segment bisectToSegment(const Polygon &polygon, double targetHue)
{
    Vec3 left { -1.0, -1.0, -1.0 };
    Vec3 right = left;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    bool uncut = true;
    for (std::size_t n = 0; n < 12; ++n) {
        if (!polygon.present[n])
            continue;
        const Vec3 &mid = polygon.vertices[n];
        const double midHue = polygon.hues[n];
        if (!initialized) {
            left = mid;
            right = mid;
            leftHue = midHue;
            rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    if (!initialized)
        leftHue = hueOf(left);
    return { left, right, leftHue };
}

Vec3 midpoint(const Vec3 &a, const Vec3 &b)
{
    return { (a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0, (a[2] + b[2]) / 2.0 };
}

int criticalPlaneBelow(double x)
{
    return int(std::floor(x - 0.5));
}

int criticalPlaneAbove(double x)
{
    return int(std::ceil(x - 0.5));
}

/// Hues of points already looked at: neighbouring target hues walk the same first steps of the
/// bisection through the very same points. Keyed by the point's exact bits, so a hit is the value
/// hueOf() would give.
class HueMemo {
public:
    double hueOf(const Vec3 &point)
    {
        std::uint64_t bits[3];
        std::memcpy(bits, point.data(), sizeof bits);
        std::uint64_t hash = bits[0] * 0x9E3779B97F4A7C15u;
        hash = (hash ^ bits[1]) * 0xC2B2AE3D27D4EB4Fu;
        hash = (hash ^ bits[2]) * 0x165667B19E3779F9u;
        std::size_t slot = std::size_t(hash >> 54); // 1024 slots
        for (std::size_t probe = 0; probe < kProbes; ++probe, slot = (slot + 1) % kSlots) {
            Entry &entry = _entries[slot];
            if (!entry.used) {
                entry = { { bits[0], bits[1], bits[2] }, brizolet::color::hueOf(point), true };
                return entry.hue;
            }
            if (entry.key[0] == bits[0] && entry.key[1] == bits[1] && entry.key[2] == bits[2])
                return entry.hue;
        }
        return brizolet::color::hueOf(point);
    }

private:
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kProbes = 8;
    struct Entry {
        std::array<std::uint64_t, 3> key;
        double hue;
        bool used;
    };
    std::array<Entry, kSlots> _entries {};
};

/// The colour on the gamut surface with luminance y and the target hue, to 8-bit precision.
Vec3 bisectToLimit(const Polygon &polygon, double targetHue, HueMemo *memo = nullptr)
{
    auto [left, right, leftHue] = bisectToSegment(polygon, targetHue);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (left[axis] == right[axis])
            continue;
        int lPlane = -1;
        int rPlane = 255;
        if (left[axis] < right[axis]) {
            lPlane = criticalPlaneBelow(delinearizedExact(left[axis]));
            rPlane = criticalPlaneAbove(delinearizedExact(right[axis]));
        } else {
            lPlane = criticalPlaneAbove(delinearizedExact(left[axis]));
            rPlane = criticalPlaneBelow(delinearizedExact(right[axis]));
        }
        for (int i = 0; i < 8; ++i) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            const int mPlane = int(std::floor((lPlane + rPlane) / 2.0));
            // Bisecting between the channels' step planes finds the edge to 8-bit precision.
            const Vec3 mid = setCoordinate(left, channelSteps()[std::size_t(mPlane)], right, axis);
            const double midHue = memo ? memo->hueOf(mid) : hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return midpoint(left, right);
}

/// What Newton's method needs of the hue, which a solver of many chromas or tones at one hue (or
/// of the whole circle's whole degrees) works out once.
struct HueTerms {
    double radians = 0.0;
    double p1 = 0.0;
    double sin = 0.0;
    double cos = 0.0;

    HueTerms() = default;
    explicit HueTerms(double hueRadians)
        : radians(hueRadians)
        , p1(0.25 * (std::cos(hueRadians + 2.0) + 3.8) * (50000.0 / 13.0) * ViewingConditions::standard().nc
              * ViewingConditions::standard().ncb)
        , sin(std::sin(hueRadians))
        , cos(std::cos(hueRadians))
    { }
};

/// The t and p2 of Newton's step on J, which do not depend on the hue.
struct JTerms {
    double j = 0.0;
    double t = 0.0;
    double p2 = 0.0;

    JTerms(double j, double chroma)
        : j(j)
    {
        static const double tInnerCoeff
            = 1.0 / std::pow(1.64 - std::pow(0.29, ViewingConditions::standard().n), 0.73);
        const ViewingConditions &vc = ViewingConditions::standard();
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        p2 = ac / vc.nbb;
    }
};

/// Newton's method on J for the colour of the hue, chroma and luminance y; 0 when that colour
/// is outside the sRGB gamut (0 is never a valid answer, its alpha is 0). `start` holds the
/// terms of the first guess, J ≈ 11·√Y, close to the real J for most colours.
Argb findResultByJ(const HueTerms &hue, double chroma, double y, const JTerms &start)
{
    double j = start.j;
    for (int round = 0; round < 5; ++round) {
        const JTerms terms = round == 0 ? start : JTerms(j, chroma);
        const double t = terms.t;
        const double p2 = terms.p2;
        const double gamma
            = 23.0 * (p2 + 0.305) * t / (23.0 * hue.p1 + 11.0 * t * hue.cos + 108.0 * t * hue.sin);
        const double a = gamma * hue.cos;
        const double b = gamma * hue.sin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 linrgb = multiply({ inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
                                         inverseChromaticAdaptation(bA) },
            kLinrgbFromScaledDiscount);
        if (linrgb[0] < 0.0 || linrgb[1] < 0.0 || linrgb[2] < 0.0)
            return 0;
        const double fnj
            = kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1] + kYFromLinrgb[2] * linrgb[2];
        if (fnj <= 0.0)
            return 0;
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return argbFromLinrgb(linrgb);
        }
        // Y grows about as J², so this is Newton's step on J.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

bool isGrey(double chroma, double tone)
{
    return chroma < 0.0001 || tone < 0.0001 || tone > 99.9999;
}

/// The terms of the whole degrees 0…360, the hues a temperature circle solves.
const std::array<HueTerms, 361> &wholeDegreeTerms()
{
    static const std::array<HueTerms, 361> terms = [] {
        std::array<HueTerms, 361> result {};
        for (std::size_t degrees = 0; degrees < result.size(); ++degrees)
            result[degrees] = HueTerms(sanitizeDegrees(double(degrees)) / 180.0 * std::numbers::pi);
        return result;
    }();
    return terms;
}

} // namespace

Argb solveHct(double hue, double chroma, double tone)
{
    if (isGrey(chroma, tone))
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180.0 * std::numbers::pi;
    const double y = yFromLstar(tone);
    if (const Argb exact
        = findResultByJ(HueTerms(hueRadians), chroma, y, JTerms(std::sqrt(y) * 11.0, chroma));
        exact != 0)
        return exact;
    return argbFromLinrgb(bisectToLimit(Polygon(y), hueRadians));
}

struct HueCircle::Luminance {
    double y;
    JTerms start;
    std::optional<Polygon> polygon;
    std::unique_ptr<HueMemo> memo;
};

HueCircle::HueCircle(double chroma, double tone)
    : _chroma(chroma)
    , _tone(tone)
{
    if (!isGrey(chroma, tone)) {
        const double y = yFromLstar(tone);
        _luminance
            = std::make_unique<Luminance>(Luminance { y, JTerms(std::sqrt(y) * 11.0, chroma), {}, {} });
    }
}

HueCircle::~HueCircle() = default;

Argb HueCircle::solve(int degrees)
{
    if (!_luminance)
        return argbFromLstar(_tone);
    Luminance &l = *_luminance;
    const HueTerms &terms = wholeDegreeTerms()[std::size_t(degrees)];
    if (const Argb exact = findResultByJ(terms, _chroma, l.y, l.start); exact != 0)
        return exact;
    if (!l.polygon) {
        l.polygon.emplace(l.y);
        l.memo = std::make_unique<HueMemo>();
    }
    return argbFromLinrgb(bisectToLimit(*l.polygon, terms.radians, l.memo.get()));
}

} // namespace brizolet::color
