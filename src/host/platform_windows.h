#pragma once

// Win32 pieces of the host, free of Qt so that a cross compiler can check them on their own.

#include <windows.h>

#include <optional>

namespace brizolet::host {

/// The identifier of the program's icon group in its resources.
inline constexpr int appIconResource = 101;

/// Sends standard output and error to the console of the parent process or, when there is none
/// and a debugger is attached, to a new console. Started from the desktop: nothing happens.
void attachConsole();

/// Whether apps should be dark, from the current user's "AppsUseLightTheme"; absent when the value
/// cannot be read.
[[nodiscard]] std::optional<bool> appsUseDarkMode();

/// Sets the window's immersive dark-mode attribute from appsUseDarkMode(); changes nothing when the
/// setting cannot be read.
void applyTitleBarTheme(HWND window);

/// Whether a window message means that the system's colours or its light/dark mode changed.
[[nodiscard]] bool isColourChange(UINT message, LPARAM lParam);

} // namespace brizolet::host
