#pragma once

#include "color/hct.h"

namespace brizolet::color {

/// Dark yellow-greens are widely disliked (Palmer and Schloss, 2010); such a colour is lifted to
/// tone 70, where the same hue reads as a pleasant light olive.
[[nodiscard]] bool isDisliked(const Hct &hct);
[[nodiscard]] Hct fixIfDisliked(const Hct &hct);

} // namespace brizolet::color
