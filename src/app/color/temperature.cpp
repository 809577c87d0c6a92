#include "color/temperature.h"

#include "color/angles.h"
#include "color/color_spaces.h"
#include "color/hct_solver.h"

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>
#include <span>

namespace brizolet::color::temperature {

namespace {

bool isBetween(double angle, double a, double b)
{
    if (a < b)
        return a <= angle && angle <= b;
    return a <= angle || angle <= b;
}

double temperatureOf(Argb argb)
{
    const Vec3 lab = labFromArgb(argb);
    const double hue = sanitizeDegrees(std::atan2(lab[2], lab[1]) * 180.0 / std::numbers::pi);
    const double chroma = std::sqrt(lab[1] * lab[1] + lab[2] * lab[2]);
    return -0.5
        + 0.02 * std::pow(chroma, 1.07) * std::cos(sanitizeDegrees(hue - 50.0) * std::numbers::pi / 180.0);
}

} // namespace

double rawTemperature(const Hct &color)
{
    return temperatureOf(color.toArgb());
}

Hct complementUncached(const Hct &input)
{
    // One colour per whole degree, 0 to 360 inclusive, then the input itself. Only a few of them
    // are needed as Hct, the coldest, the warmest and the answer; the rest only as temperatures.
    std::array<Argb, 362> byHue {};
    std::array<double, 362> temperatures {};
    HueCircle circle(input.chroma(), input.tone());
    for (int hue = 0; hue <= 360; ++hue) {
        const auto i = std::size_t(hue);
        byHue[i] = circle.solve(hue);
        // Neighbouring hues often land on one sRGB colour.
        temperatures[i] = i > 0 && byHue[i] == byHue[i - 1] ? temperatures[i - 1] : temperatureOf(byHue[i]);
    }
    byHue.back() = input.toArgb();
    temperatures.back() = temperatureOf(byHue.back());

    // Coldest and warmest as a stable sort by temperature would order them: the first of the
    // coldest and the last of the warmest.
    std::size_t coldest = 0;
    std::size_t warmest = 0;
    for (std::size_t i = 1; i < byHue.size(); ++i) {
        if (temperatures[i] < temperatures[coldest])
            coldest = i;
        if (temperatures[i] >= temperatures[warmest])
            warmest = i;
    }
    const double coldestHue = coldest == byHue.size() - 1 ? input.hue() : Hct::fromArgb(byHue[coldest]).hue();
    const double coldestTemp = temperatures[coldest];
    const double warmestHue = warmest == byHue.size() - 1 ? input.hue() : Hct::fromArgb(byHue[warmest]).hue();
    const double range = temperatures[warmest] - coldestTemp;

    const double inputRelative = range == 0.0 ? 0.5 : (temperatures.back() - coldestTemp) / range;
    const bool startsColdToWarm = isBetween(input.hue(), coldestHue, warmestHue);
    const double startHue = startsColdToWarm ? warmestHue : coldestHue;
    const double endHue = startsColdToWarm ? coldestHue : warmestHue;
    const double target = 1.0 - inputRelative;

    double smallestError = 1000.0;
    std::size_t answer = std::size_t(roundHalfUp(input.hue()));
    for (int addend = 0; addend <= 360; ++addend) {
        const double hue = sanitizeDegrees(startHue + addend);
        if (!isBetween(hue, startHue, endHue))
            continue;
        const std::size_t index = std::size_t(roundHalfUp(hue));
        const double relative = (temperatures[index] - coldestTemp) / range;
        const double error = std::abs(target - relative);
        if (error < smallestError) {
            smallestError = error;
            answer = index;
        }
    }
    return Hct::fromArgb(byHue[answer]);
}

namespace {

// One accent makes a light and a dark scheme, and comes back whenever the listener picks it again:
// the answer depends on the input alone and is by far the dearest part of a scheme.
class KeptComplements {
public:
    std::optional<Hct> find(Argb input)
    {
        const std::scoped_lock guard(_lock);
        for (const std::optional<Known> &entry : _known) {
            if (entry && entry->input == input)
                return entry->answer;
        }
        return std::nullopt;
    }

    void keep(Argb input, const Hct &answer)
    {
        const std::scoped_lock guard(_lock);
        _known[_next] = Known { input, answer };
        _next = (_next + 1) % _known.size();
    }

    void clear()
    {
        const std::scoped_lock guard(_lock);
        _known = {};
        _next = 0;
    }

private:
    // An Hct is its sRGB colour, so the colour is the whole key.
    struct Known {
        Argb input;
        Hct answer;
    };
    std::mutex _lock;
    std::array<std::optional<Known>, 16> _known;
    std::size_t _next = 0;
};

KeptComplements &keptComplements()
{
    static KeptComplements kept;
    return kept;
}

// The complements of the accents the theme sheet offers, default accent first, as
// complementUncached() works them out: a listener's first pick of an accent then solves no hue
// circle. A test works every entry out afresh.
constexpr std::array<detail::FixedComplement, 13> kAccentComplements { {
    { 0xFF0D5EAF, 0xFF994700 },
    { 0xFF0288D1, 0xFFC26C02 },
    { 0xFF00897B, 0xFFB66346 },
    { 0xFF2E7D32, 0xFFB14B6F },
    { 0xFF7CB342, 0xFFEB7ECC },
    { 0xFFFBC02D, 0xFF2FDBFF },
    { 0xFFEF6C00, 0xFF0097FB },
    { 0xFFD32F2F, 0xFF00799C },
    { 0xFFD81B60, 0xFF00823F },
    { 0xFF8E24AA, 0xFF6A5700 },
    { 0xFF3949AB, 0xFF863F00 },
    { 0xFF6D4C41, 0xFF3D5956 },
    { 0xFF607D8B, 0xFF967155 },
} };

} // namespace

Hct complement(const Hct &input)
{
    for (const detail::FixedComplement &fixed : kAccentComplements) {
        if (fixed.input == input.toArgb())
            return Hct::fromArgb(fixed.complement);
    }
    KeptComplements &kept = keptComplements();
    if (const std::optional<Hct> known = kept.find(input.toArgb()))
        return *known;
    const Hct answer = complementUncached(input);
    kept.keep(input.toArgb(), answer);
    return answer;
}

namespace detail {
std::span<const FixedComplement> fixedComplements()
{
    return kAccentComplements;
}

void forgetKeptComplements()
{
    keptComplements().clear();
}
} // namespace detail

} // namespace brizolet::color::temperature
