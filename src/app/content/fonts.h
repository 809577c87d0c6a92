#pragma once

#include <QStringList>

namespace brizolet {

/// Makes the typefaces embedded under ":/assets/fonts/" (Inter in five weights, Material Icons)
/// available to every text of the app, whatever the machine has installed. Call once, after the
/// application object exists and before the first screen is built. Returns the families that were
/// added, each once; a file that does not load is skipped, and its texts fall back to the
/// toolkit's default font.
QStringList loadBundledFonts();

} // namespace brizolet
