/*
 * Ranks counted colours by how well they would serve as a theme source. Pixel counts are gathered
 * per degree of hue and spread over neighbouring hues; each colour is then scored by its hue's
 * share and its own chroma. The picks are taken from the best score down, keeping a distance in
 * hue that is relaxed until enough are found. The result holds at least one colour.
 */
#include "color/score.h"

#include "color/angles.h"
#include "color/hct.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace brizolet::color {

namespace {

constexpr double kTargetChroma = 48.0;
constexpr double kWeightProportion = 0.7;
constexpr double kWeightChromaAbove = 0.3;
constexpr double kWeightChromaBelow = 0.1;
constexpr double kCutoffChroma = 5.0;
constexpr double kCutoffExcitedProportion = 0.01;

struct Scored {
    Hct hct;
    double score = 0.0;
};

} // namespace

std::vector<Argb> score(std::span<const ColorCount> colors, const ScoreOptions &options)
{
    if (colors.empty())
        return { options.fallback };
    std::vector<Hct> hcts;
    hcts.reserve(colors.size());
    std::array<double, 360> huePopulation {};
    double populationSum = 0.0;
    for (const ColorCount &entry : colors) {
        hcts.push_back(Hct::fromArgb(entry.argb));
        huePopulation[std::size_t(std::floor(hcts.back().hue()))] += entry.count;
        populationSum += entry.count;
    }

    // Each hue is excited by the population of the hues within −14…+15 degrees of it.
    std::array<double, 360> excitedProportions {};
    for (int hue = 0; hue < 360; ++hue) {
        const double proportion = huePopulation[std::size_t(hue)] / populationSum;
        for (int i = hue - 14; i < hue + 16; ++i)
            excitedProportions[std::size_t(sanitizeDegrees(i))] += proportion;
    }

    std::vector<Scored> scored;
    for (const Hct &hct : hcts) {
        // A hue of 359.6 rounds to 360 and has to wrap to 0 to stay inside the array.
        const int hue = sanitizeDegrees(int(roundHalfUp(hct.hue())));
        const double proportion = excitedProportions[std::size_t(hue)];
        if (options.filter && (hct.chroma() < kCutoffChroma || proportion <= kCutoffExcitedProportion))
            continue;
        // At a proportion of 0.5, chroma 60 scores 35 + 12 · 0.3 = 38.6 and chroma 28 scores 35 -
        // 20 · 0.1 = 33.
        const double proportionScore = proportion * 100.0 * kWeightProportion;
        const double chromaWeight = hct.chroma() < kTargetChroma ? kWeightChromaBelow : kWeightChromaAbove;
        const double chromaScore = (hct.chroma() - kTargetChroma) * chromaWeight;
        scored.push_back({ hct, proportionScore + chromaScore });
    }
    // Stable, so colours with equal scores keep their input order and the outcome is repeatable.
    std::stable_sort(
        scored.begin(), scored.end(), [](const Scored &a, const Scored &b) { return a.score > b.score; });

    std::vector<Hct> chosen;
    const auto desired = std::size_t(std::max(options.desired, 0));
    // Each pass starts again from the best score with a gap one degree smaller. If even 15 degrees
    // yields too few, the shorter list of that last pass stands.
    for (int minimumDifference = 90; minimumDifference >= 15; --minimumDifference) {
        chosen.clear();
        for (const Scored &candidate : scored) {
            const bool duplicateHue = std::any_of(chosen.begin(), chosen.end(), [&](const Hct &other) {
                return differenceDegrees(candidate.hct.hue(), other.hue()) < minimumDifference;
            });
            if (!duplicateHue)
                chosen.push_back(candidate.hct);
            if (chosen.size() >= desired)
                break;
        }
        if (chosen.size() >= desired)
            break;
    }

    std::vector<Argb> result;
    // Reached when the filter has dropped every colour.
    if (chosen.empty())
        result.push_back(options.fallback);
    for (const Hct &hct : chosen)
        result.push_back(hct.toArgb());
    return result;
}

} // namespace brizolet::color
