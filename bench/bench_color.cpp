// Colour schemes as the app makes them: from a seed colour (theme choices, device colours) and
// from a station logo at 96 × 96 (station theme).

#include "color/color_scheme.h"
#include "color/dynamic_scheme.h"
#include "color/hct.h"
#include "color/quantizer_wu.h"
#include "color/scheme_from_image.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

using namespace brizolet;

namespace {

// The accent colours of the theme sheet (ui/ThemeSheet.qml).
constexpr std::array<color::Argb, 13> kSeeds { 0xFF0D5EAF, 0xFF0288D1, 0xFF00897B, 0xFF2E7D32, 0xFF7CB342,
    0xFFFBC02D, 0xFFEF6C00, 0xFFD32F2F, 0xFFD81B60, 0xFF8E24AA, 0xFF3949AB, 0xFF6D4C41, 0xFF607D8B };

/// A flat logo: a blue disc on white with anti-aliased edges (4 × 4 samples per pixel).
QImage logoImage()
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
            const auto mix
                = [covered](int channel) { return (channel * covered + 255 * (16 - covered) + 8) / 16; };
            image.setPixel(x, y, qRgb(mix(0x00), mix(0x57), mix(0xB8)));
        }
    }
    return image;
}

/// A photo-like logo: three soft colour blobs on a warm background, thousands of distinct colours.
QImage photoImage()
{
    struct Blob {
        QRgb color;
        double cx, cy, sigma;
    };
    const std::array<Blob, 3> blobs { { { 0xFF2E86AB, 28, 30, 16 }, { 0xFFF18F01, 66, 40, 14 },
        { 0xFFC73E1D, 45, 72, 18 } } };
    QImage image(96, 96, QImage::Format_ARGB32);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            double rgb[3] = { 0xF1, 0xE3, 0xD3 };
            for (const Blob &blob : blobs) {
                const double d2 = (x - blob.cx) * (x - blob.cx) + (y - blob.cy) * (y - blob.cy);
                const double a = std::exp(-d2 / (2.0 * blob.sigma * blob.sigma));
                const double c[3]
                    = { double(qRed(blob.color)), double(qGreen(blob.color)), double(qBlue(blob.color)) };
                for (int i = 0; i < 3; ++i)
                    rgb[i] = rgb[i] * (1.0 - a) + c[i] * a;
            }
            image.setPixel(
                x, y, qRgb(int(std::lround(rgb[0])), int(std::lround(rgb[1])), int(std::lround(rgb[2]))));
        }
    }
    return image;
}

void BM_TonalSpotFromSeed(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ColorScheme::tonalSpot(kSeeds[i++ % kSeeds.size()], Brightness::light));
    }
}
BENCHMARK(BM_TonalSpotFromSeed)->Unit(benchmark::kMicrosecond);

// The thirteen accents round and round, as a listener trying them: their complements and container
// tones are known ahead, their palettes' tones kept.
void BM_FidelityFromSeed(benchmark::State &state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ColorScheme::fidelity(kSeeds[i++ % kSeeds.size()], Brightness::light));
    }
}
BENCHMARK(BM_FidelityFromSeed)->Unit(benchmark::kMicrosecond);

// An accent picked for the first time in the process: nothing kept from earlier schemes, not even
// the error palette every scheme shares. Forgetting is timed too, which makes the figures a little
// high (pausing the clock would cost more than it hides). Light alone, then light and dark as the
// theme makes them once the listener has picked.
void BM_FidelityFromAccentFirstTime(benchmark::State &state)
{
    const bool both = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        color::detail::forgetKeptColors();
        const color::Argb seed = kSeeds[i++ % kSeeds.size()];
        benchmark::DoNotOptimize(ColorScheme::fidelity(seed, Brightness::light));
        if (both)
            benchmark::DoNotOptimize(ColorScheme::fidelity(seed, Brightness::dark));
    }
}
BENCHMARK(BM_FidelityFromAccentFirstTime)->ArgName("dark_too")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A seed never seen before: the tertiary palette's complement is worked out afresh.
void BM_FidelityFromNewSeed(benchmark::State &state)
{
    std::uint32_t i = 0;
    for (auto _ : state) {
        const color::Argb seed = 0xFF000000u | ((++i * 2654435761u) & 0x00FFFFFFu);
        benchmark::DoNotOptimize(ColorScheme::fidelity(seed, Brightness::light));
    }
}
BENCHMARK(BM_FidelityFromNewSeed)->Unit(benchmark::kMicrosecond);

void BM_HctSolve(benchmark::State &state)
{
    double hue = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(color::Hct::from(hue, 48.0, 40.0).toArgb());
        hue = std::fmod(hue + 7.0, 360.0);
    }
}
BENCHMARK(BM_HctSolve)->Unit(benchmark::kMicrosecond);

// The first step of colour extraction alone, on the logo's pixels: with a small image its cost is
// mostly the histogram tables, not the pixels.
void BM_QuantizeWuLogo(benchmark::State &state)
{
    const std::vector<color::Argb> pixels = pixelsOf(logoImage());
    for (auto _ : state) {
        benchmark::DoNotOptimize(color::quantizeWu(pixels, 128));
    }
}
BENCHMARK(BM_QuantizeWuLogo)->Unit(benchmark::kMicrosecond);

void BM_SchemeFromLogoImage(benchmark::State &state)
{
    const QImage image = logoImage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(schemeFromImage(image, Brightness::light));
    }
}
BENCHMARK(BM_SchemeFromLogoImage)->Unit(benchmark::kMillisecond);

void BM_SchemeFromPhotoImage(benchmark::State &state)
{
    const QImage image = photoImage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(schemeFromImage(image, Brightness::light));
    }
}
BENCHMARK(BM_SchemeFromPhotoImage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
