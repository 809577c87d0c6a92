#pragma once

#include "color/argb.h"
#include "color/color_scheme.h"

#include <QImage>

#include <span>

namespace brizolet {

/// Google blue, the source colour of an image without any usable colour.
inline constexpr color::Argb kImageFallbackSource = 0xFF4285F4;

/// The image's pixels as straight (not premultiplied) ARGB, row by row from the top left.
[[nodiscard]] std::vector<color::Argb> pixelsOf(const QImage &image);

/// The colour that best represents the pixels as a theme source: quantized to at most 128
/// colours (Wu, then weighted k-means) and scored; kImageFallbackSource when no colour is
/// colourful enough or there are no opaque pixels.
[[nodiscard]] color::Argb sourceColorOfPixels(std::span<const color::Argb> pixels);

/// The tonal-spot scheme of the image's source colour. The whole image is used as given;
/// callers pass a small copy (a logo at 96 × 96), as the work grows with the pixel count.
[[nodiscard]] ColorScheme schemeFromImage(const QImage &image, Brightness brightness);

} // namespace brizolet
