#pragma once

namespace brizolet {

class SystemTheme;

/// Starts the platform's reader of the light/dark setting and the accent colour, which updates
/// theme now and whenever the system's settings change, and marks it ready after the first
/// answer (or when the system offers none). The reader is a child of theme.
/// Linux: the desktop portal's Settings interface on the session bus; Windows: the registry.
void followSystemTheme(SystemTheme *theme);

} // namespace brizolet
