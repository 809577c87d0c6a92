/*
 * Derives a colour scheme from a picture: its pixels are copied out, reduced to counted colours
 * and scored, and the winner becomes the source of a tonal-spot scheme.
 */
#include "color/scheme_from_image.h"

#include "color/quantizer_celebi.h"
#include "color/score.h"

namespace brizolet {

namespace {
constexpr int kMaxColors = 128;
} // namespace

std::vector<color::Argb> pixelsOf(const QImage &image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<color::Argb> pixels;
    pixels.reserve(std::size_t(straight.width()) * std::size_t(straight.height()));
    // Goes through constScanLine() for each row, so nothing depends on how rows follow each other
    // in memory.
    for (int y = 0; y < straight.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        pixels.insert(pixels.end(), line, line + straight.width());
    }
    return pixels;
}

color::Argb sourceColorOfPixels(std::span<const color::Argb> pixels)
{
    const std::vector<color::ColorCount> colors = color::quantizeCelebi(pixels, kMaxColors);
    // front() is valid because score() returns at least the fallback.
    return color::score(colors, { .desired = 1, .fallback = kImageFallbackSource, .filter = true }).front();
}

ColorScheme schemeFromImage(const QImage &image, Brightness brightness)
{
    return ColorScheme::tonalSpot(sourceColorOfPixels(pixelsOf(image)), brightness);
}

} // namespace brizolet
