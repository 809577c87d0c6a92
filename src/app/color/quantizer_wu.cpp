/*
 * Finds representative colours by splitting a box of RGB space again and again. The pixels fill a
 * coarse histogram of counts, channel sums and squared lengths, which is then made cumulative in
 * place, so that the totals of a box come from its corners alone. The box with the largest
 * variance is cut next, and at the end each box that holds pixels yields its mean colour. The
 * steps depend on their order: the box arithmetic gives right answers only on cumulative tables.
 * Calls on one thread share the same tables, so a call's tables hold good only until the next one.
 */
#include "color/quantizer_wu.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace brizolet::color {

namespace {

constexpr int kIndexBits = 5;
constexpr int kSide = (1 << kIndexBits) + 1; // index 0 stays empty so sums need no bounds checks
constexpr int kTotalSize = kSide * kSide * kSide;

enum class Axis { red, green, blue };

/// A box of the histogram: lower bounds exclusive, upper bounds inclusive.
struct Box {
    // With exclusive lower bounds, 0 and 32 span the whole channel (cells 1…32), and two
    // neighbouring boxes can share a bound without sharing a cell.
    int r0 = 0;
    int r1 = 0;
    int g0 = 0;
    int g1 = 0;
    int b0 = 0;
    int b1 = 0;
    // Number of histogram cells, not pixels. cut() sets it for both halves; the first box keeps 0
    // until then, and nothing reads it before.
    int vol = 0;
};

// Blue varies fastest: (1, 2, 3) maps to 1089 + 66 + 3 = 1158. The loops in integrate() follow
// this order and so walk through memory in sequence.
constexpr int indexOf(int r, int g, int b)
{
    return r * kSide * kSide + g * kSide + b;
}

// A location of -1 means that no position left pixels on both sides.
struct CutResult {
    int cutLocation = -1;
    double maximum = 0.0;
};

// Sums stay exact in doubles: at most 2^32 pixels times 3·255².
using Table = std::vector<double>;

/// The histogram and its cumulative moments, ~1.4 MB. Made once per thread and cleared for each
/// call: allocating fresh tables cost more than the quantizing of a small logo itself.
struct Tables {
    Table weights = Table(kTotalSize);
    Table momentsR = Table(kTotalSize);
    Table momentsG = Table(kTotalSize);
    Table momentsB = Table(kTotalSize);
    // Sum of count · (r² + g² + b²), the part of the variance that the channel sums cannot give.
    Table moments = Table(kTotalSize);

    // Keeps the allocations. Stale values would be added to the new ones, since the histogram is
    // filled with +=.
    void clear()
    {
        for (Table *table : { &weights, &momentsR, &momentsG, &momentsB, &moments })
            std::fill(table->begin(), table->end(), 0.0);
    }
};

// Being per thread, the tables need no lock, but the reference must stay on the thread that asked
// for it.
Tables &tablesOfThisThread()
{
    thread_local Tables tables;
    return tables;
}

// Keeps references to the caller's tables, which therefore have to outlive it.
class Wu {
public:
    Wu(std::span<const Argb> pixels, Tables &tables)
        : _weights(tables.weights)
        , _momentsR(tables.momentsR)
        , _momentsG(tables.momentsG)
        , _momentsB(tables.momentsB)
        , _moments(tables.moments)
    {
        // integrate() has to run exactly once after the histogram is complete; a second run would
        // sum the sums.
        tables.clear();
        buildHistogram(pixels);
        integrate();
    }

    // Needs maxColors of at least 1, because createBoxes() writes box 0 unconditionally. The
    // result can be shorter than maxColors.
    std::vector<Argb> quantize(int maxColors)
    {
        const int count = createBoxes(maxColors);
        std::vector<Argb> colors;
        for (int i = 0; i < count; ++i) {
            const Box &box = _boxes[std::size_t(i)];
            const double weight = volume(box, _weights);
            // Without opaque pixels the single starting box has weight 0, so the result is empty
            // instead of a division by zero.
            if (weight > 0.0) {
                // The moments hold full 8-bit values, so the mean is finer than the 5-bit cells:
                // three pixels of red 10 and one of red 14 give 44 / 4 = 11.
                const int r = int(roundHalfUp(volume(box, _momentsR) / weight));
                const int g = int(roundHalfUp(volume(box, _momentsG) / weight));
                const int b = int(roundHalfUp(volume(box, _momentsB) / weight));
                colors.push_back(argbFromRgb(r, g, b));
            }
        }
        return colors;
    }

private:
    void buildHistogram(std::span<const Argb> pixels)
    {
        // Counting distinct colours first keeps the per-pixel work to one hash lookup.
        std::unordered_map<Argb, int> counts;
        std::vector<Argb> order;
        for (const Argb pixel : pixels) {
            if (alphaOf(pixel) < 255)
                continue;
            auto [it, inserted] = counts.try_emplace(pixel, 0);
            if (inserted)
                order.push_back(pixel);
            ++it->second;
        }
        constexpr int shift = 8 - kIndexBits;
        for (const Argb pixel : order) {
            // Taken as a double so that the products below are not computed in int, where a large
            // count could overflow.
            const double count = counts[pixel];
            const int red = redOf(pixel);
            const int green = greenOf(pixel);
            const int blue = blueOf(pixel);
            // The + 1 keeps plane 0 empty: channel value 0 lands in cell 1, and 255 in (255 >> 3)
            // + 1 = 32, the last one.
            const auto index
                = std::size_t(indexOf((red >> shift) + 1, (green >> shift) + 1, (blue >> shift) + 1));
            _weights[index] += count;
            _momentsR[index] += count * red;
            _momentsG[index] += count * green;
            _momentsB[index] += count * blue;
            _moments[index] += count * (red * red + green * green + blue * blue);
        }
    }

    /// Turns the histogram into cumulative sums, so that any box's sums take eight lookups.
    void integrate()
    {
        // Works in place. Red must ascend, because each slice adds the finished cumulative slice r
        // - 1; for r = 1 that is the empty plane 0.
        for (int r = 1; r < kSide; ++r) {
            // Totals per blue position over the green rows of this red slice so far. They start
            // from zero for each slice, as earlier slices come in through the previous index.
            std::array<double, kSide> area {};
            std::array<double, kSide> areaR {};
            std::array<double, kSide> areaG {};
            std::array<double, kSide> areaB {};
            std::array<double, kSide> area2 {};
            for (int g = 1; g < kSide; ++g) {
                double line = 0.0;
                double lineR = 0.0;
                double lineG = 0.0;
                double lineB = 0.0;
                double line2 = 0.0;
                for (int b = 1; b < kSide; ++b) {
                    const auto index = std::size_t(indexOf(r, g, b));
                    const auto previous = std::size_t(indexOf(r - 1, g, b));
                    const auto slot = std::size_t(b);
                    // Running sum along blue within one row. The cell is read here before it is
                    // overwritten below with its cumulative value.
                    line += _weights[index];
                    lineR += _momentsR[index];
                    lineG += _momentsG[index];
                    lineB += _momentsB[index];
                    line2 += _moments[index];
                    area[slot] += line;
                    areaR[slot] += lineR;
                    areaG[slot] += lineG;
                    areaB[slot] += lineB;
                    area2[slot] += line2;
                    _weights[index] = _weights[previous] + area[slot];
                    _momentsR[index] = _momentsR[previous] + areaR[slot];
                    _momentsG[index] = _momentsG[previous] + areaG[slot];
                    _momentsB[index] = _momentsB[previous] + areaB[slot];
                    _moments[index] = _moments[previous] + area2[slot];
                }
            }
        }
    }

    // variances[k] belongs to _boxes[k]. A box that cannot be cut gets 0, which keeps it from
    // being chosen while any other box has a positive variance.
    int createBoxes(int maxColors)
    {
        _boxes.assign(std::size_t(maxColors), Box {});
        _boxes[0] = Box { 0, kSide - 1, 0, kSide - 1, 0, kSide - 1, 0 };
        std::vector<double> variances(std::size_t(maxColors), 0.0);
        int next = 0;
        int generated = 1;
        for (int i = 1; i < maxColors; ++i) {
            // Both references stay valid during the cut because _boxes got its full size up front.
            Box &one = _boxes[std::size_t(next)];
            Box &two = _boxes[std::size_t(i)];
            if (cut(one, two)) {
                // A box of a single cell has no inner position to cut at, so its variance is not
                // worth computing.
                variances[std::size_t(next)] = one.vol > 1 ? variance(one) : 0.0;
                variances[std::size_t(i)] = two.vol > 1 ? variance(two) : 0.0;
            } else {
                variances[std::size_t(next)] = 0.0;
                // The failed cut filled no slot, so the loop's ++i returns to the same one with
                // another box. This ends, since every failure sets one more variance to 0.
                --i;
            }
            next = 0;
            double largest = variances[0];
            for (int j = 1; j <= i; ++j) {
                if (variances[std::size_t(j)] > largest) {
                    largest = variances[std::size_t(j)];
                    next = j;
                }
            }
            generated = i + 1;
            // Nothing is left to split. An image of one colour stops here after its first failed
            // cut, with a single box.
            if (largest <= 0.0)
                break;
        }
        return generated;
    }

    // Inclusion and exclusion over the eight corners. Along one axis, the cells 3…5 have the
    // bounds 2 and 5 and the sum m[5] - m[2]; the exclusive lower bound spares a - 1.
    static double volume(const Box &box, const Table &m)
    {
        return m[std::size_t(indexOf(box.r1, box.g1, box.b1))]
            - m[std::size_t(indexOf(box.r1, box.g1, box.b0))]
            - m[std::size_t(indexOf(box.r1, box.g0, box.b1))]
            + m[std::size_t(indexOf(box.r1, box.g0, box.b0))]
            - m[std::size_t(indexOf(box.r0, box.g1, box.b1))]
            + m[std::size_t(indexOf(box.r0, box.g1, box.b0))]
            + m[std::size_t(indexOf(box.r0, box.g0, box.b1))]
            - m[std::size_t(indexOf(box.r0, box.g0, box.b0))];
    }

    /// The part of a box's sum that lies below its lower bound on the axis (to be negated).
    static double bottom(const Box &box, Axis axis, const Table &m)
    {
        // The four terms of volume() that use this axis's lower bound, with their signs, so
        // bottom() plus top() at the upper bound equals volume(). They do not depend on the cut
        // position, which lets maximize() fetch them once per axis.
        switch (axis) {
        case Axis::red:
            return -m[std::size_t(indexOf(box.r0, box.g1, box.b1))]
                + m[std::size_t(indexOf(box.r0, box.g1, box.b0))]
                + m[std::size_t(indexOf(box.r0, box.g0, box.b1))]
                - m[std::size_t(indexOf(box.r0, box.g0, box.b0))];
        case Axis::green:
            return -m[std::size_t(indexOf(box.r1, box.g0, box.b1))]
                + m[std::size_t(indexOf(box.r1, box.g0, box.b0))]
                + m[std::size_t(indexOf(box.r0, box.g0, box.b1))]
                - m[std::size_t(indexOf(box.r0, box.g0, box.b0))];
        case Axis::blue:
            break;
        }
        return -m[std::size_t(indexOf(box.r1, box.g1, box.b0))]
            + m[std::size_t(indexOf(box.r1, box.g0, box.b0))]
            + m[std::size_t(indexOf(box.r0, box.g1, box.b0))]
            - m[std::size_t(indexOf(box.r0, box.g0, box.b0))];
    }

    /// The sum over the slab of the box from its lower bound up to position on the axis.
    static double top(const Box &box, Axis axis, int position, const Table &m)
    {
        switch (axis) {
        case Axis::red:
            return m[std::size_t(indexOf(position, box.g1, box.b1))]
                - m[std::size_t(indexOf(position, box.g1, box.b0))]
                - m[std::size_t(indexOf(position, box.g0, box.b1))]
                + m[std::size_t(indexOf(position, box.g0, box.b0))];
        case Axis::green:
            return m[std::size_t(indexOf(box.r1, position, box.b1))]
                - m[std::size_t(indexOf(box.r1, position, box.b0))]
                - m[std::size_t(indexOf(box.r0, position, box.b1))]
                + m[std::size_t(indexOf(box.r0, position, box.b0))];
        case Axis::blue:
            break;
        }
        return m[std::size_t(indexOf(box.r1, box.g1, position))]
            - m[std::size_t(indexOf(box.r1, box.g0, position))]
            - m[std::size_t(indexOf(box.r0, box.g1, position))]
            + m[std::size_t(indexOf(box.r0, box.g0, position))];
    }

    // Sum of squared distances from the mean, not divided by the count, so populous boxes are
    // split first at equal spread. Two pixels with red 0 and 10 and no green or blue give 100 -
    // 10² / 2 = 50. The box must hold pixels; cut() makes only such halves.
    double variance(const Box &box) const
    {
        const double dr = volume(box, _momentsR);
        const double dg = volume(box, _momentsG);
        const double db = volume(box, _momentsB);
        const double xx = volume(box, _moments);
        const double hypotenuse = dr * dr + dg * dg + db * db;
        return xx - hypotenuse / volume(box, _weights);
    }

    /// The cut on the axis, between first and last, that leaves the two halves with the largest
    /// sum of squared means weighted by count (the smallest total variance).
    CutResult maximize(const Box &box, Axis axis, int first, int last, double wholeR, double wholeG,
        double wholeB, double wholeW) const
    {
        const double bottomR = bottom(box, axis, _momentsR);
        const double bottomG = bottom(box, axis, _momentsG);
        const double bottomB = bottom(box, axis, _momentsB);
        const double bottomW = bottom(box, axis, _weights);
        CutResult result;
        // last is left out, since a cut at the upper bound would leave the second half empty. A
        // box one cell wide on this axis gets no round at all.
        for (int i = first; i < last; ++i) {
            double halfR = bottomR + top(box, axis, i, _momentsR);
            double halfG = bottomG + top(box, axis, i, _momentsG);
            double halfB = bottomB + top(box, axis, i, _momentsB);
            double halfW = bottomW + top(box, axis, i, _weights);
            if (halfW == 0.0)
                continue;
            // The total of squares is the same for every cut, so comparing this term is enough.
            // For single pixels of red 0, 80 and 88, cutting after 0 gives 0 + 168² / 2 = 14112
            // and cutting after 80 gives 80² / 2 + 88² = 10944, so the first wins.
            double temp = (halfR * halfR + halfG * halfG + halfB * halfB) / halfW;
            halfR = wholeR - halfR;
            halfG = wholeG - halfG;
            halfB = wholeB - halfB;
            halfW = wholeW - halfW;
            if (halfW == 0.0)
                continue;
            temp += (halfR * halfR + halfG * halfG + halfB * halfB) / halfW;
            // Being strict, this keeps the lowest of several equal positions, as happens across a
            // run of empty cells.
            if (temp > result.maximum) {
                result.maximum = temp;
                result.cutLocation = i;
            }
        }
        return result;
    }

    // Shrinks one to the lower part and writes the upper part into two. On false both are
    // untouched.
    bool cut(Box &one, Box &two) const
    {
        const double wholeR = volume(one, _momentsR);
        const double wholeG = volume(one, _momentsG);
        const double wholeB = volume(one, _momentsB);
        const double wholeW = volume(one, _weights);
        const CutResult red = maximize(one, Axis::red, one.r0 + 1, one.r1, wholeR, wholeG, wholeB, wholeW);
        const CutResult green
            = maximize(one, Axis::green, one.g0 + 1, one.g1, wholeR, wholeG, wholeB, wholeW);
        const CutResult blue = maximize(one, Axis::blue, one.b0 + 1, one.b1, wholeR, wholeG, wholeB, wholeW);

        Axis axis = Axis::blue;
        if (red.maximum >= green.maximum && red.maximum >= blue.maximum) {
            // Three maxima of 0 tie and land in this branch, so one test covers all axes. The
            // other branches are reached only with a maximum above 0, hence with a real location.
            if (red.cutLocation < 0)
                return false;
            axis = Axis::red;
        } else if (green.maximum >= red.maximum && green.maximum >= blue.maximum) {
            axis = Axis::green;
        }

        // The new box takes over the old upper corner, which has to be copied before one of its
        // bounds shrinks.
        two.r1 = one.r1;
        two.g1 = one.g1;
        two.b1 = one.b1;
        switch (axis) {
        case Axis::red:
            one.r1 = red.cutLocation;
            // The cut position is inclusive for one and exclusive for two: cutting 0…32 at 12
            // leaves cells 1…12 and 13…32.
            two.r0 = one.r1;
            two.g0 = one.g0;
            two.b0 = one.b0;
            break;
        case Axis::green:
            one.g1 = green.cutLocation;
            two.r0 = one.r0;
            two.g0 = one.g1;
            two.b0 = one.b0;
            break;
        case Axis::blue:
            one.b1 = blue.cutLocation;
            two.r0 = one.r0;
            two.g0 = one.g0;
            two.b0 = one.b1;
            break;
        }
        one.vol = (one.r1 - one.r0) * (one.g1 - one.g0) * (one.b1 - one.b0);
        two.vol = (two.r1 - two.r0) * (two.g1 - two.g0) * (two.b1 - two.b0);
        return true;
    }

    Table &_weights;
    Table &_momentsR;
    Table &_momentsG;
    Table &_momentsB;
    Table &_moments;
    std::vector<Box> _boxes;
};

} // namespace

std::vector<Argb> quantizeWu(std::span<const Argb> pixels, int maxColors)
{
    // Keeps zero and negative limits away from createBoxes(), which would turn them into a vector
    // size.
    if (maxColors < 1)
        return {};
    return Wu(pixels, tablesOfThisThread()).quantize(maxColors);
}

} // namespace brizolet::color
