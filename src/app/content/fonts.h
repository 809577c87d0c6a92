#pragma once

#include <QStringList>

namespace brizolet {

/// Makes the typefaces embedded under ":/assets/fonts/" (Inter in five weights and Material Icons,
/// cut and renamed "Brizolet Inter" and "Brizolet Icons") available to every text of the app,
/// whatever the machine has installed. Call once, after the application object exists and before
/// the first screen is built. Returns the families that were added, each once; a file that does
/// not load is skipped, and its texts fall back to the toolkit's default font.
QStringList loadBundledFonts();

/// loadBundledFonts() the first time, nothing after. A window that exists when fonts are added
/// lays out every text again at its next frame, so the host calls this before it makes its window;
/// the start-up calls it again for hosts that did not.
void ensureBundledFonts();

} // namespace brizolet
