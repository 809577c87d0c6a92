/*
 * Tests rounded HCT components against fixed bounds and re-solves only the matches at a higher
 * tone.
 */
#include "color/dislike.h"

namespace brizolet::color {

bool isDisliked(const Hct &hct)
{
    // Rounding first shifts the edges: hue 89.5 passes as 90, while 111.5 fails as 112.
    const double hue = roundHalfUp(hct.hue());
    const bool huePasses = hue >= 90.0 && hue <= 111.0;
    const bool chromaPasses = roundHalfUp(hct.chroma()) > 16.0;
    const bool tonePasses = roundHalfUp(hct.tone()) < 65.0;
    return huePasses && chromaPasses && tonePasses;
}

Hct fixIfDisliked(const Hct &hct)
{
    if (isDisliked(hct))
        return Hct::from(hct.hue(), hct.chroma(), 70.0);
    return hct;
}

} // namespace brizolet::color
