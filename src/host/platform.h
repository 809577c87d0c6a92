#pragma once

// What the host asks of the operating system, one implementation per platform
// (platform_linux.cpp, platform_windows.cpp). Free of Qt types, so that the Windows side can be
// compiled on its own.

#include <cstdint>
#include <functional>
#include <memory>

namespace brizolet::host {

/// Process set-up that has to happen before the application object exists, undone on
/// destruction. Windows: the parent's console (or a new one under a debugger) and a
/// single-threaded COM apartment. Linux: nothing.
class ProcessSetup {
public:
    ProcessSetup();
    ~ProcessSetup();
    ProcessSetup(const ProcessSetup &) = delete;
    ProcessSetup &operator=(const ProcessSetup &) = delete;

private:
    bool _comApartment = false;
};

/// Hands the heap memory that start-up used and freed back to the system, where the C library
/// would otherwise keep it for the rest of the run.
void releaseFreedMemory();

/// Whether the machine shows a graphics device that OpenGL could use. Linux: a DRM node or an
/// NVIDIA device; without one, OpenGL can only be a software rasteriser. Windows: always.
[[nodiscard]] bool hasGpuDevice();

/// Makes a window that is not yet shown display `pixels` from the very moment it is mapped, until
/// dropMapBackground(): the application's first frame, drawn ahead, instead of the empty window
/// that the window system would show until the application draws. `pixels` are 32-bit
/// 0xAARRGGBB, premultiplied, `width` × `height` physical pixels, rows without padding; copied.
/// Linux/X11: the window's background pixmap. Windows and other window systems: nothing.
void setMapBackground(std::uintptr_t nativeWindow, const std::uint32_t *pixels, int width, int height);

/// Removes what setMapBackground() set, once the application draws into the window itself, so that
/// a later resize does not tile the old picture into the new area.
void dropMapBackground(std::uintptr_t nativeWindow);

/// Keeps the title bar of one top-level window in the system's light or dark mode for as long as
/// this object lives. Windows: the desktop window manager's dark-mode attribute from the
/// registry's "AppsUseLightTheme", applied again on colourisation changes. Linux/X11: the
/// `_GTK_THEME_VARIANT` window property from the desktop portal's colour-scheme preference.
class TitleBarTheme {
public:
    /// `nativeWindow` is the window's native handle (HWND, X11 window id); `settled` runs once,
    /// when the first mode has been applied or is known to be unavailable, possibly at once.
    TitleBarTheme(std::uintptr_t nativeWindow, std::function<void()> settled);
    ~TitleBarTheme();
    TitleBarTheme(const TitleBarTheme &) = delete;
    TitleBarTheme &operator=(const TitleBarTheme &) = delete;

    struct Follower;

private:
    std::unique_ptr<Follower> _follower;
};

} // namespace brizolet::host
