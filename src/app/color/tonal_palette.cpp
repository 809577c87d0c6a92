#include "color/tonal_palette.h"

#include "color/hct_solver.h"

namespace brizolet::color {

TonalPalette TonalPalette::fromArgb(Argb argb)
{
    return fromHct(Hct::fromArgb(argb));
}

Argb TonalPalette::tone(double tone) const
{
    return solveHct(_hue, _chroma, tone);
}

Hct TonalPalette::hct(double tone) const
{
    return Hct::fromArgb(this->tone(tone));
}

} // namespace brizolet::color
