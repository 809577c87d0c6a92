#pragma once

#include "color/argb.h"
#include "color/hct.h"

#include <span>

namespace brizolet::color {

/// All tones of one hue and chroma: tone 0 is black, 100 white, and each tone in between has the
/// palette's chroma or as much of it as the gamut allows at that tone.
class TonalPalette {
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma)
        : _hue(hue)
        , _chroma(chroma)
    { }

    /// The palette of a colour's own hue and chroma.
    [[nodiscard]] static TonalPalette fromArgb(Argb argb);
    [[nodiscard]] static TonalPalette fromHct(const Hct &hct) { return { hct.hue(), hct.chroma() }; }

    [[nodiscard]] double hue() const { return _hue; }
    [[nodiscard]] double chroma() const { return _chroma; }
    [[nodiscard]] Argb tone(double tone) const;
    [[nodiscard]] Hct hct(double tone) const;

private:
    double _hue = 0.0;
    double _chroma = 0.0;
};

namespace detail {
/// A palette's colour known ahead, the very one solveHct() gives.
struct KnownTone {
    double hue;
    double chroma;
    double tone;
    Argb argb;
};
/// The colours palettes answer without solving or keeping: those of the error palette.
[[nodiscard]] std::span<const KnownTone> knownTones();

/// Empties the tones kept across palettes, for timing a seed's first scheme.
void forgetKeptTones();
} // namespace detail

} // namespace brizolet::color
