// The colour science beyond the reference vectors: appearance model round trips, the gamut
// solver, contrast, quantizer and score edge cases, and the scheme value type as C++ and QML see it.

#include "color/cam16.h"
#include "color/color_scheme.h"
#include "color/contrast.h"
#include "color/dislike.h"
#include "color/dynamic_colors.h"
#include "color/dynamic_scheme.h"
#include "color/hct.h"
#include "color/hct_solver.h"
#include "color/quantizer_celebi.h"
#include "color/quantizer_wu.h"
#include "color/scheme_from_image.h"
#include "color/score.h"
#include "color/temperature.h"
#include "color/tonal_palette.h"
#include "state/theme_controller.h"
#include "test_paths.h"

#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace brizolet;
using color::Argb;
using color::ColorCount;

namespace {

/// Pseudo-random opaque colours, the same on every run.
std::vector<Argb> sampleColors(std::size_t count)
{
    std::vector<Argb> colors;
    std::uint32_t state = 0x5EED0042u;
    for (std::size_t i = 0; i < count; ++i) {
        state = 1664525u * state + 1013904223u;
        colors.push_back(0xFF000000u | (state >> 8));
    }
    return colors;
}

std::vector<Argb> repeated(Argb argb, std::size_t count)
{
    return std::vector<Argb>(count, argb);
}

constexpr Argb kDiscColor = 0xFF0057B8;

/// A 96 × 96 logo: a disc of kDiscColor, radius 30, on `background`. Soft edges blend the disc
/// into the background by coverage (4 × 4 samples a pixel), alpha included; hard ones do not.
QImage disc(Argb background, bool softEdges)
{
    QImage image(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double dx = x + (sx + 0.5) / 4.0 - 48.0;
                    const double dy = y + (sy + 0.5) / 4.0 - 48.0;
                    covered += dx * dx + dy * dy <= 30.0 * 30.0 ? 1 : 0;
                }
            }
            if (!softEdges)
                covered = covered >= 8 ? 16 : 0;
            const auto mix = [covered](int inside, int outside) {
                return (inside * covered + outside * (16 - covered) + 8) / 16;
            };
            image.setPixel(x, y,
                qRgba(mix(color::redOf(kDiscColor), color::redOf(background)),
                    mix(color::greenOf(kDiscColor), color::greenOf(background)),
                    mix(color::blueOf(kDiscColor), color::blueOf(background)),
                    mix(255, color::alphaOf(background))));
        }
    }
    return image;
}

/// The accent colours the theme sheet offers a listener, read from its QML: every entry of its
/// `accents` list must carry a colour, or the list comes back empty.
QList<Argb> themeSheetAccents()
{
    QFile file(test::sourcePath(u"src/app/ui/ThemeSheet.qml"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    const QRegularExpressionMatch list
        = QRegularExpression(uR"(property\s+var\s+accents\s*:\s*\[([^\]]*)\])"_s).match(text);
    if (!list.hasMatch())
        return {};
    const QString entries = list.captured(1);
    QList<Argb> accents;
    const QRegularExpression entry(uR"re(\{[^{}]*\bcolor\s*:\s*"#([0-9A-Fa-f]{6})"[^{}]*\})re"_s);
    for (const QRegularExpressionMatch &match : entry.globalMatch(entries))
        accents.append(0xFF000000u | match.captured(1).toUInt(nullptr, 16));
    if (accents.size() != entries.count(u'{'))
        return {};
    return accents;
}

int totalCount(const std::vector<ColorCount> &colors)
{
    int total = 0;
    for (const ColorCount &entry : colors)
        total += entry.count;
    return total;
}

} // namespace

class TestColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    /// CAM16 forward then inverse lands on the same 8-bit colour.
    void cam16RoundTrip()
    {
        for (const Argb argb : sampleColors(500)) {
            const color::Cam16 cam = color::Cam16::fromArgb(argb);
            QCOMPARE(color::Cam16::argbFromJch(cam.j, cam.chroma, cam.hue), argb);
        }
    }

    /// Every sRGB colour's own hue, chroma and tone solve back to that colour.
    void solverFindsInGamutColors()
    {
        std::vector<Argb> colors = sampleColors(2000);
        colors.insert(colors.end(),
            { 0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF,
                0xFF010101, 0xFFFEFEFE });
        for (const Argb argb : colors) {
            const auto hct = color::Hct::fromArgb(argb);
            QCOMPARE(color::Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb(), argb);
        }
    }

    /// A chroma beyond the gamut gives the most colourful colour of that hue and tone: the tone
    /// holds and the chroma is the most any colour of that hue and tone reaches.
    void solverClampsChromaToGamut_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("tone");
        QTest::newRow("red mid tone") << 27.0 << 50.0;
        QTest::newRow("yellow light") << 100.0 << 90.0;
        QTest::newRow("blue dark") << 282.0 << 20.0;
        QTest::newRow("cyan very light") << 200.0 << 97.0;
        QTest::newRow("hue wraps past 360") << 400.0 << 60.0;
    }

    void solverClampsChromaToGamut()
    {
        QFETCH(double, hue);
        QFETCH(double, tone);
        const auto maximal = color::Hct::from(hue, 500.0, tone);
        QVERIFY(std::abs(maximal.tone() - tone) < 0.5);
        QVERIFY(maximal.chroma() < 500.0);
        QVERIFY(color::Hct::from(hue, maximal.chroma() + 10.0, tone).chroma() < maximal.chroma() + 1.0);
        // Lower chromas of the same hue and tone are reached exactly (within 8-bit rounding).
        const auto half = color::Hct::from(hue, maximal.chroma() / 2.0, tone);
        QVERIFY(std::abs(half.chroma() - maximal.chroma() / 2.0) < 1.0);
    }

    void solverExtremes_data()
    {
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<Argb>("expected");
        QTest::newRow("tone 0 is black whatever the chroma") << 80.0 << 0.0 << Argb(0xFF000000);
        QTest::newRow("tone 100 is white whatever the chroma") << 80.0 << 100.0 << Argb(0xFFFFFFFF);
        QTest::newRow("chroma 0 is the grey of the tone") << 0.0 << 50.0 << Argb(0xFF777777);
    }

    void solverExtremes()
    {
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(Argb, expected);
        QCOMPARE(color::Hct::from(123.0, chroma, tone).toArgb(), expected);
    }

    void channelFromLinearMatchesTheFormula_data()
    {
        QTest::addColumn<double>("offset");
        QTest::newRow("on each rounding step") << 0.0;
        QTest::newRow("an ulp or so below") << -1.0;
        QTest::newRow("an ulp or so above") << 1.0;
        QTest::newRow("a hair below") << -1e5;
        QTest::newRow("a hair above") << 1e5;
        QTest::newRow("half a channel away") << 0.5;
    }

    // The channel comes from a table of rounding steps where the value is clearly between two;
    // it must be the channel the exact formula rounds to, right at the steps too.
    void channelFromLinearMatchesTheFormula()
    {
        QFETCH(double, offset);
        const auto exact = [](double linear) {
            const double channel = color::roundHalfUp(color::delinearizedExact(linear));
            return !(channel >= 0.0) ? 0 : channel > 255.0 ? 255 : int(channel);
        };
        for (int step = -1; step <= 256; ++step) {
            const double normalized = (step + 0.5) / 255.0;
            double linear = normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                                      : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
            if (offset == 0.5)
                linear = color::linearized(std::clamp(step, 0, 255)) + 0.01;
            else if (offset != 0.0)
                linear += offset * std::abs(linear) * std::numeric_limits<double>::epsilon();
            QCOMPARE(color::delinearized(linear), exact(linear));
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<double> anywhere(-10.0, 120.0);
        for (int i = 0; i < 20000; ++i) {
            const double linear = anywhere(random);
            QCOMPARE(color::delinearized(linear), exact(linear));
        }
        QCOMPARE(color::delinearized(std::nan("")), 0);
    }

    void hueCircleSolvesAsTheSolver_data()
    {
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::newRow("grey") << 0.0 << 50.0;
        QTest::newRow("black") << 40.0 << 0.0;
        QTest::newRow("muted, mostly in gamut") << 12.0 << 60.0;
        QTest::newRow("vivid, mostly at the gamut edge") << 90.0 << 45.0;
        QTest::newRow("dark and vivid") << 60.0 << 8.5;
        QTest::newRow("light and vivid") << 70.0 << 93.25;
    }

    // The circle shares terms between its hues and remembers bisection points: each of its
    // colours must be the one solved alone.
    void hueCircleSolvesAsTheSolver()
    {
        QFETCH(double, chroma);
        QFETCH(double, tone);
        color::HueCircle circle(chroma, tone);
        for (int hue = 0; hue <= 360; ++hue)
            QCOMPARE(circle.solve(hue), color::solveHct(hue, chroma, tone));
    }

    // Kept tones are keyed by the request's bits: palettes of nearly equal hues or chromas must
    // not hand out each other's colours.
    void paletteTonesKeptPerRequest()
    {
        for (int round = 0; round < 2; ++round) {
            for (const double hue : { 40.0, std::nextafter(40.0, 41.0), 250.5 }) {
                for (const double chroma : { 48.0, std::nextafter(48.0, 49.0), 120.0 }) {
                    const color::TonalPalette palette(hue, chroma);
                    for (const double tone : { 0.0, 35.5, 90.0, 100.0 })
                        QCOMPARE(palette.tone(tone), color::solveHct(hue, chroma, tone));
                }
            }
        }
    }

    void complementKeptPerInput()
    {
        // More inputs than are kept (greys among them), twice round: every answer is the one
        // worked out afresh, whether kept or not.
        QList<color::Hct> inputs { color::Hct::fromArgb(0xFF333333), color::Hct::fromArgb(0xFF777777),
            color::Hct::fromArgb(0xFFBBBBBB) };
        for (const double tone : { 40.0, 70.0 }) {
            for (const double chroma : { 20.0, 48.0 }) {
                for (const double hue : { 15.0, 200.0, 290.0, 330.0, 90.0 })
                    inputs.append(color::Hct::from(hue, chroma, tone));
            }
        }
        for (int round = 0; round < 2; ++round) {
            for (const color::Hct &input : std::as_const(inputs)) {
                const color::Hct expected = color::temperature::complementUncached(input);
                const color::Hct kept = color::temperature::complement(input);
                QCOMPARE(kept.toArgb(), expected.toArgb());
                QCOMPARE(kept.hue(), expected.hue());
                QCOMPARE(color::temperature::complement(input).toArgb(), expected.toArgb());
            }
        }
    }

    // The complements known ahead must be the ones the solver works out, bit for bit.
    void fixedComplementsAreTheSolvedOnes()
    {
        const auto fixed = color::temperature::detail::fixedComplements();
        QVERIFY(!fixed.empty());
        for (const color::temperature::detail::FixedComplement &entry : fixed) {
            const color::Hct input = color::Hct::fromArgb(entry.input);
            const Argb solved = color::temperature::complementUncached(input).toArgb();
            QVERIFY2(solved == entry.complement,
                qPrintable(u"%1: %2 fixed, %3 solved"_s.arg(entry.input, 8, 16)
                               .arg(entry.complement, 8, 16)
                               .arg(solved, 8, 16)));
            QCOMPARE(color::temperature::complement(input).toArgb(), solved);
        }
    }

    // The error palette's colours known ahead must be the solver's, and must be all that any
    // scheme's error roles ask of it (white aside, which needs no solving).
    void errorTonesKnownAhead()
    {
        const auto known = color::detail::knownTones();
        QVERIFY(!known.empty());
        QList<Argb> colors { 0xFFFFFFFF };
        for (const color::detail::KnownTone &entry : known) {
            QCOMPARE(color::solveHct(entry.hue, entry.chroma, entry.tone), entry.argb);
            QCOMPARE(color::TonalPalette(entry.hue, entry.chroma).tone(entry.tone), entry.argb);
            colors.append(entry.argb);
        }
        for (const Argb seed : sampleColors(20)) {
            for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
                for (const ColorScheme &scheme :
                    { ColorScheme::fidelity(seed, brightness), ColorScheme::tonalSpot(seed, brightness) }) {
                    for (const color::Role role : { color::Role::error, color::Role::onError,
                             color::Role::errorContainer, color::Role::onErrorContainer })
                        QVERIFY2(colors.contains(scheme.argb(role)), color::roleName(role).data());
                }
            }
        }
    }

    // The container tones known ahead must be the walk's, each for the walk it stands for; other
    // walks of the same palette are walked.
    void fixedContainerTonesAreTheWalkedOnes()
    {
        const auto fixed = color::detail::fixedContainerTones();
        QVERIFY(!fixed.empty());
        for (const color::detail::FixedContainerTones &entry : fixed) {
            const color::TonalPalette palette(entry.hue, entry.chroma);
            for (const auto &[tone, byDecreasingTone, known] :
                { std::tuple(90.0, true, entry.light), std::tuple(30.0, false, entry.dark),
                    std::tuple(90.0, false, -1.0), std::tuple(30.0, true, -1.0) }) {
                const double walked = color::detail::walkToDesiredChroma(palette, tone, byDecreasingTone);
                if (known >= 0.0)
                    QCOMPARE(known, walked);
                QCOMPARE(color::detail::findDesiredChromaByTone(palette, tone, byDecreasingTone), walked);
            }
        }
    }

    // Every accent a listener can pick, and the default one, has what its fidelity schemes search
    // for longest known ahead: a first pick solves no hue circle and walks no tones.
    void everyAccentHasFixedData()
    {
        QList<Argb> seeds = themeSheetAccents();
        QVERIFY2(seeds.size() >= 2, "the theme sheet's accent list was not read");
        seeds.append(ThemeController::defaultSeed);
        const auto fixed = color::temperature::detail::fixedComplements();
        for (const Argb seed : std::as_const(seeds)) {
            const bool known = std::any_of(
                fixed.begin(), fixed.end(), [seed](const color::temperature::detail::FixedComplement &entry) {
                    return entry.input == seed;
                });
            QVERIFY2(known, qPrintable(u"no fixed complement for %1"_s.arg(seed, 8, 16)));
            for (const bool dark : { false, true }) {
                const color::TonalPalette secondary
                    = color::DynamicScheme::fidelity(color::Hct::fromArgb(seed), dark).secondary;
                const auto tones = color::detail::fixedContainerTones();
                QVERIFY2(std::any_of(tones.begin(), tones.end(),
                             [&secondary](const color::detail::FixedContainerTones &entry) {
                                 return entry.hue == secondary.hue() && entry.chroma == secondary.chroma();
                             }),
                    qPrintable(u"no fixed container tones for %1"_s.arg(seed, 8, 16)));
            }
        }
    }

    void contrastRatios()
    {
        QCOMPARE(color::contrast::ratioOfTones(0.0, 100.0), 21.0);
        QCOMPARE(color::contrast::ratioOfTones(40.0, 40.0), 1.0);
        // Clamped tones.
        QCOMPARE(color::contrast::ratioOfTones(-10.0, 120.0), 21.0);
        for (const double tone : { 10.0, 20.0, 30.0, 40.0 }) {
            const double lighter = color::contrast::lighter(tone, 3.0);
            QVERIFY(lighter > tone);
            QVERIFY(color::contrast::ratioOfTones(tone, lighter) >= 3.0 - 0.04);
            const double darker = color::contrast::darker(tone + 30.0, 3.0);
            QVERIFY(darker >= 0.0 && darker < tone + 30.0);
            QVERIFY(color::contrast::ratioOfTones(tone + 30.0, darker) >= 3.0 - 0.04);
        }
        // Impossible requests: nothing is 7:1 lighter than tone 60, or 7:1 darker than tone 40.
        QCOMPARE(color::contrast::lighter(60.0, 7.0), -1.0);
        QCOMPARE(color::contrast::lighterUnsafe(60.0, 7.0), 100.0);
        QCOMPARE(color::contrast::darker(40.0, 7.0), -1.0);
        QCOMPARE(color::contrast::darkerUnsafe(40.0, 7.0), 0.0);
    }

    void dislikedColors_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("tone");
        QTest::addColumn<bool>("disliked");
        QTest::newRow("dark olive") << 100.0 << 40.0 << 40.0 << true;
        QTest::newRow("olive at tone 70 is fine") << 100.0 << 40.0 << 70.0 << false;
        QTest::newRow("greyish olive is fine") << 100.0 << 10.0 << 40.0 << false;
        QTest::newRow("dark blue is fine") << 260.0 << 40.0 << 40.0 << false;
    }

    void dislikedColors()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, tone);
        QFETCH(bool, disliked);
        const auto hct = color::Hct::from(hue, chroma, tone);
        QCOMPARE(color::isDisliked(hct), disliked);
        const auto fixed = color::fixIfDisliked(hct);
        if (disliked) {
            QVERIFY(std::abs(fixed.tone() - 70.0) < 0.5);
            QVERIFY(std::abs(fixed.hue() - hct.hue()) < 2.0);
        } else {
            QCOMPARE(fixed.toArgb(), hct.toArgb());
        }
    }

    void wuIgnoresTranslucentPixels()
    {
        std::vector<Argb> pixels = repeated(0xFF2060A0, 50);
        const std::vector<Argb> translucent = repeated(0x80FF0000, 500);
        pixels.insert(pixels.end(), translucent.begin(), translucent.end());
        QCOMPARE(color::quantizeWu(pixels, 16), std::vector<Argb> { 0xFF2060A0 });
        QVERIFY(color::quantizeWu(translucent, 16).empty());
    }

    void wuKeepsToMaxColors()
    {
        const std::vector<Argb> pixels = sampleColors(3000);
        QCOMPARE(color::quantizeWu(pixels, 16).size(), 16u);
        QCOMPARE(color::quantizeWu(pixels, 1).size(), 1u);
        QVERIFY(color::quantizeWu(pixels, 0).empty());
    }

    /// Few distinct colours come back exactly, with their counts.
    void celebiKeepsDistinctColors()
    {
        std::vector<Argb> pixels = repeated(0xFFFFFFFF, 300);
        for (const Argb argb : { 0xFF0057B8u, 0xFFD81B60u })
            pixels.insert(pixels.end(), 100, argb);
        std::vector<ColorCount> result = color::quantizeCelebi(pixels, 128);
        std::sort(
            result.begin(), result.end(), [](const auto &a, const auto &b) { return a.count > b.count; });
        const std::vector<ColorCount> expected { { 0xFFFFFFFF, 300 }, { 0xFF0057B8, 100 },
            { 0xFFD81B60, 100 } };
        QCOMPARE(result, expected);
    }

    /// Only opaque pixels are clustered: translucent ones count neither as starting clusters nor
    /// in k-means, whatever their RGB.
    void celebiDropsTranslucentPixels()
    {
        std::vector<Argb> pixels = repeated(0xFF0057B8, 60);
        pixels.insert(pixels.end(), 40, 0x400057B8);
        pixels.insert(pixels.end(), 200, 0x00000000);
        const std::vector<ColorCount> result = color::quantizeCelebi(pixels, 128);
        QCOMPARE(result, (std::vector<ColorCount> { { 0xFF0057B8, 60 } }));
        QVERIFY(color::quantizeCelebi(repeated(0x00000000, 10), 128).empty());
        QVERIFY(color::quantizeCelebi({}, 128).empty());
    }

    /// A web logo, a blue disc, keeps its own colour as the theme source whatever lies around
    /// it: the clear pixels of a transparent logo carry black or white that must not mix in.
    void logoSourceColor_data()
    {
        QTest::addColumn<QImage>("logo");
        QTest::addColumn<bool>("softEdges");
        QTest::newRow("on white") << disc(0xFFFFFFFF, true) << true;
        QTest::newRow("on transparent black") << disc(0x00000000, false) << false;
        QTest::newRow("on transparent black, soft edges") << disc(0x00000000, true) << true;
        QTest::newRow("on transparent white") << disc(0x00FFFFFF, false) << false;
        QTest::newRow("on half-transparent grey") << disc(0x80404040, false) << false;
    }

    void logoSourceColor()
    {
        QFETCH(QImage, logo);
        QFETCH(bool, softEdges);
        const Argb source = sourceColorOfPixels(pixelsOf(logo));
        const color::Hct expected = color::Hct::fromArgb(kDiscColor);
        const color::Hct got = color::Hct::fromArgb(source);
        // Anti-aliased edges on white are real colours of the logo and may shift it a little.
        const double tolerance = softEdges ? 4.0 : 0.5;
        QVERIFY2(std::abs(got.hue() - expected.hue()) <= tolerance
                && std::abs(got.tone() - expected.tone()) <= tolerance
                && std::abs(got.chroma() - expected.chroma()) <= 2 * tolerance,
            qPrintable(u"source %1"_s.arg(source, 8, 16)));
    }

    void celebiCountsEveryPixel()
    {
        const std::vector<Argb> pixels = sampleColors(5000);
        const std::vector<ColorCount> result = color::quantizeCelebi(pixels, 32);
        QVERIFY(result.size() <= 32u);
        QCOMPARE(totalCount(result), 5000);
    }

    void scoreFallsBack_data()
    {
        QTest::addColumn<std::vector<ColorCount>>("colors");
        QTest::newRow("no colours") << std::vector<ColorCount> {};
        QTest::newRow("only greys") << std::vector<ColorCount> { { 0xFF808080, 90 }, { 0xFFFFFFFF, 10 } };
        QTest::newRow("colour below 1 % of the image")
            << std::vector<ColorCount> { { 0xFF808080, 995 }, { 0xFFD81B60, 5 } };
    }

    void scoreFallsBack()
    {
        QFETCH(std::vector<ColorCount>, colors);
        QCOMPARE(
            color::score(colors, { .desired = 4, .fallback = 0xFF123456 }), std::vector<Argb> { 0xFF123456 });
    }

    /// Several colours are chosen far apart in hue: of two similar reds only the better one.
    void scoreSpreadsHues()
    {
        const std::vector<ColorCount> colors {
            { 0xFFE53935, 400 }, // red
            { 0xFFD32F2F, 300 }, // a similar red
            { 0xFF1E88E5, 200 }, // blue
            { 0xFF43A047, 100 }, // green
        };
        const std::vector<Argb> chosen = color::score(colors, { .desired = 3 });
        QCOMPARE(chosen, (std::vector<Argb> { 0xFFE53935, 0xFF1E88E5, 0xFF43A047 }));
        // Without filtering greys still take part.
        const std::vector<ColorCount> grey { { 0xFF808080, 100 } };
        QCOMPARE(color::score(grey, { .desired = 1, .filter = false }), std::vector<Argb> { 0xFF808080 });
    }

    void blend_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<Argb>("primary");
        QTest::addColumn<bool>("dark");
        // From 0xFF000000 to 0x80FF6400 role by role.
        QTest::newRow("start") << 0.0 << Argb(0xFF000000) << false;
        QTest::newRow("below half keeps from's brightness") << 0.25 << Argb(0xDF401900) << false;
        QTest::newRow("half rounds up and takes to's brightness") << 0.5 << Argb(0xC0803200) << true;
        QTest::newRow("end") << 1.0 << Argb(0x80FF6400) << true;
        QTest::newRow("before start clamps") << -3.0 << Argb(0xFF000000) << false;
        QTest::newRow("after end clamps") << 7.0 << Argb(0x80FF6400) << true;
        QTest::newRow("not a number is the start") << std::nan("") << Argb(0xFF000000) << false;
    }

    void blend()
    {
        QFETCH(double, t);
        QFETCH(Argb, primary);
        QFETCH(bool, dark);
        std::array<Argb, color::kRoleCount> fromRoles {};
        std::array<Argb, color::kRoleCount> toRoles {};
        fromRoles.fill(0xFF000000);
        toRoles.fill(0x80FF6400);
        toRoles[std::size_t(color::Role::scrim)] = 0xFF000000;
        const ColorScheme blended
            = ColorScheme::blend({ fromRoles, Brightness::light }, { toRoles, Brightness::dark }, t);
        QCOMPARE(blended.argb(color::Role::primary), primary);
        QCOMPARE(blended.argb(color::Role::surfaceTint), primary);
        QCOMPARE(blended.argb(color::Role::scrim), Argb(0xFF000000));
        QCOMPARE(blended.dark(), dark);
    }

    void defaultSchemeIsTheDefaultAccentLight()
    {
        QCOMPARE(ColorScheme(), ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::light));
        QVERIFY(ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::light)
            != ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::dark));
    }

    /// QML holds schemes in `colorScheme` properties, reads roles as colours and blends them.
    void schemesInQml()
    {
        QQmlEngine engine;
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Brizolet
            QtObject {
                property colorScheme light: ColorSchemes.tonalSpot("#0d5eaf", false)
                property colorScheme dark: ColorSchemes.fidelity(Qt.rgba(0.8, 0.1, 0.2, 1), true)
                property real progress: 0
                readonly property colorScheme current: ColorSchemes.blend(light, dark, progress)
                readonly property color primary: current.primary
                readonly property bool isDark: current.dark
            }
        )",
            QUrl(u"qrc:/test/Schemes.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));

        const ColorScheme light = ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::light);
        const ColorScheme dark
            = ColorScheme::fidelity(QColor::fromRgbF(0.8f, 0.1f, 0.2f).rgba(), Brightness::dark);
        QCOMPARE(object->property("light").value<ColorScheme>(), light);
        QCOMPARE(object->property("primary").value<QColor>().rgba(), light.argb(color::Role::primary));
        QCOMPARE(object->property("isDark").toBool(), false);

        object->setProperty("progress", 1.0);
        QCOMPARE(object->property("current").value<ColorScheme>(), dark);
        QCOMPARE(object->property("primary").value<QColor>().rgba(), dark.argb(color::Role::primary));
        QCOMPARE(object->property("isDark").toBool(), true);
    }
};

QTEST_MAIN(TestColor)
#include "tst_color.moc"
