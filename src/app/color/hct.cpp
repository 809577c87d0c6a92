/*
 * Measures hue, chroma and tone back from the sRGB value, so from() reports what solveHct()
 * reached, not what was asked for.
 */
#include "color/hct.h"

#include "color/cam16.h"
#include "color/color_spaces.h"
#include "color/hct_solver.h"

namespace brizolet::color {

Hct::Hct(Argb argb)
    : _argb(argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    _hue = cam.hue;
    _chroma = cam.chroma;
    _tone = lstarFromArgb(argb);
}

Hct Hct::fromArgb(Argb argb)
{
    return Hct(argb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solveHct(hue, chroma, tone));
}

} // namespace brizolet::color
