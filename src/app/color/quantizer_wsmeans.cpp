/*
 * Turns an image's pixels and a set of starting colours into refined cluster colours with pixel
 * counts. Pixels are first folded into distinct colours, so a round's cost follows the number of
 * distinct colours rather than pixels. Each round measures the distances between centres,
 * reassigns points with their help, then moves the centres to the weighted means of their points.
 * That order matters, because the assignment skips centres on the strength of those distances.
 * Points, counts and cluster assignments share one index, the order of first appearance.
 */
#include "color/quantizer_wsmeans.h"

#include "color/color_spaces.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace brizolet::color {

namespace {

constexpr int kMaxIterations = 10;
constexpr double kMinMovementDistance = 3.0;

// Left squared to save a root per comparison, so a limit on real distances has to be squared as
// well: "twice as far" becomes a factor of 4.
double distanceSquared(const Vec3 &a, const Vec3 &b)
{
    const double dL = a[0] - b[0];
    const double dA = a[1] - b[1];
    const double dB = a[2] - b[2];
    return dL * dL + dA * dA + dB * dB;
}

} // namespace

std::vector<ColorCount> quantizeWsmeans(
    std::span<const Argb> pixels, std::span<const Argb> startingClusters, int maxColors)
{
    // Distinct colours in order of first appearance, with their counts.
    std::unordered_map<Argb, std::size_t> indexOfPixel;
    std::vector<Vec3> points;
    std::vector<Argb> distinct;
    std::vector<double> counts;
    for (const Argb pixel : pixels) {
        auto [it, inserted] = indexOfPixel.try_emplace(pixel, distinct.size());
        if (inserted) {
            distinct.push_back(pixel);
            points.push_back(labFromArgb(pixel));
            counts.push_back(0.0);
        }
        counts[it->second] += 1.0;
    }

    // With 128 allowed, 40 distinct colours and 12 starts this gives 12. As k never exceeds the
    // number of points, the round-robin assignment below gives each cluster at least one point.
    const std::size_t clusterCount
        = std::min({ std::size_t(std::max(maxColors, 0)), points.size(), startingClusters.size() });
    // Empty input and a limit of zero or less end here, before the modulo by clusterCount.
    if (clusterCount == 0)
        return {};
    std::vector<Vec3> clusters;
    clusters.reserve(clusterCount);
    for (std::size_t i = 0; i < clusterCount; ++i)
        clusters.push_back(labFromArgb(startingClusters[i]));

    std::vector<std::size_t> clusterOf(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        clusterOf[i] = i % clusterCount;

    std::vector<double> populations(clusterCount, 0.0);
    std::vector<double> clusterDistances(clusterCount * clusterCount, 0.0);
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
        for (std::size_t i = 0; i < clusterCount; ++i) {
            for (std::size_t j = i + 1; j < clusterCount; ++j) {
                const double distance = distanceSquared(clusters[i], clusters[j]);
                clusterDistances[i * clusterCount + j] = distance;
                clusterDistances[j * clusterCount + i] = distance;
            }
        }

        std::size_t pointsMoved = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3 &point = points[i];
            const std::size_t previous = clusterOf[i];
            // Measured afresh, since the point's own centre may have moved at the end of the
            // previous round.
            const double previousDistance = distanceSquared(point, clusters[previous]);
            double minimumDistance = previousDistance;
            std::size_t nearest = previous;
            bool found = false;
            for (std::size_t j = 0; j < clusterCount; ++j) {
                // Triangle inequality: a centre at least twice as far from the current centre as
                // the point is cannot be nearer to the point.
                if (j != previous && clusterDistances[previous * clusterCount + j] >= 4.0 * previousDistance)
                    continue;
                const double distance = distanceSquared(point, clusters[j]);
                if (distance < minimumDistance) {
                    minimumDistance = distance;
                    nearest = j;
                    found = true;
                }
            }
            // The roots are needed because the limit is in plain L*a*b* units: going from 10 to 6
            // moves the point, going from 10 to 8 leaves it where it is.
            if (found
                && std::abs(std::sqrt(minimumDistance) - std::sqrt(previousDistance))
                    > kMinMovementDistance) {
                ++pointsMoved;
                clusterOf[i] = nearest;
            }
        }
        // The first round may not stop here even when nothing moves: populations are still zero
        // then, and the result would come out empty. In later rounds the populations already match
        // the unchanged assignment.
        if (pointsMoved == 0 && iteration != 0)
            break;

        std::vector<Vec3> sums(clusterCount, Vec3 { 0.0, 0.0, 0.0 });
        std::fill(populations.begin(), populations.end(), 0.0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::size_t cluster = clusterOf[i];
            const double count = counts[i];
            populations[cluster] += count;
            sums[cluster][0] += points[i][0] * count;
            sums[cluster][1] += points[i][1] * count;
            sums[cluster][2] += points[i][2] * count;
        }
        for (std::size_t i = 0; i < clusterCount; ++i) {
            const double population = populations[i];
            // Avoids 0/0. The emptied centre goes to the L*a*b* origin and still takes part in
            // later rounds, so points can join it again.
            if (population == 0.0) {
                clusters[i] = { 0.0, 0.0, 0.0 };
                continue;
            }
            clusters[i] = { sums[i][0] / population, sums[i][1] / population, sums[i][2] / population };
        }
    }

    std::vector<ColorCount> result;
    std::unordered_set<Argb> seen;
    for (std::size_t i = 0; i < clusterCount; ++i) {
        if (populations[i] == 0.0)
            continue;
        const Argb argb = argbFromLab(clusters[i]);
        if (seen.insert(argb).second)
            result.push_back({ argb, int(populations[i]) });
    }
    return result;
}

} // namespace brizolet::color
