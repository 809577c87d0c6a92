#include "color/temperature.h"

#include "color/angles.h"
#include "color/color_spaces.h"
#include "color/hct_solver.h"

#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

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

Hct complement(const Hct &input)
{
    // One accent makes a light and a dark scheme, and comes back whenever the listener picks it
    // again: the answer depends on the input alone and is by far the dearest part of a scheme.
    struct Known {
        std::array<double, 3> input;
        Hct answer;
    };
    static std::mutex lock;
    static std::array<std::optional<Known>, 16> known;
    static std::size_t next = 0;

    const std::array key { input.hue(), input.chroma(), input.tone() };
    {
        const std::scoped_lock guard(lock);
        for (const std::optional<Known> &entry : known) {
            if (entry && entry->input == key)
                return entry->answer;
        }
    }
    const Hct answer = complementUncached(input);
    const std::scoped_lock guard(lock);
    known[next] = Known { key, answer };
    next = (next + 1) % known.size();
    return answer;
}

} // namespace brizolet::color::temperature
