#include "platform_windows.h"

#include "platform.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>

namespace brizolet::host {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
constexpr DWORD immersiveDarkModeAttribute = 20;
constexpr UINT_PTR titleBarSubclassId = 1;

void reopenOnConsole(FILE *stream, int descriptor)
{
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

LRESULT CALLBACK titleBarSubclass(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (isColourChange(message, lParam))
        applyTitleBarTheme(window);
    else if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, titleBarSubclass, titleBarSubclassId);
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void attachConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // A GUI program's streams lead nowhere unless the parent redirected them; redirected ones
        // stay where they are.
        if (_fileno(stdout) < 0)
            reopenOnConsole(stdout, 1);
        if (_fileno(stderr) < 0)
            reopenOnConsole(stderr, 2);
        std::ios::sync_with_stdio();
        return;
    }
    if (!IsDebuggerPresent() || !AllocConsole())
        return;
    reopenOnConsole(stdout, 1);
    reopenOnConsole(stderr, 2);
    std::ios::sync_with_stdio();
}

std::optional<bool> appsUseDarkMode()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme",
        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

void applyTitleBarTheme(HWND window)
{
    const std::optional<bool> dark = appsUseDarkMode();
    if (!dark)
        return;
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &enabled, sizeof enabled);
}

bool isColourChange(UINT message, LPARAM lParam)
{
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // Switching apps between light and dark is announced as this setting change, which does not
    // always come with a colourisation change.
    return message == WM_SETTINGCHANGE && lParam != 0
        && CompareStringOrdinal(reinterpret_cast<LPCWCH>(lParam), -1, L"ImmersiveColorSet", -1, FALSE)
        == CSTR_EQUAL;
}

// ---- platform.h ------------------------------------------------------------------------------

ProcessSetup::ProcessSetup()
{
    attachConsole();
    _comApartment = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

ProcessSetup::~ProcessSetup()
{
    if (_comApartment)
        CoUninitialize();
}

void releaseFreedMemory()
{
    HeapCompact(GetProcessHeap(), 0);
}

// The window stays hidden until the application has drawn its first frame into it (the engine's
// next-frame callback), so there is no empty window to cover.
void setMapBackground(std::uintptr_t, const std::uint32_t *, int, int)
{ }

void dropMapBackground(std::uintptr_t)
{ }

bool hasGpuDevice()
{
    // Windows always offers a Direct3D device, if need be its own software one (WARP).
    return true;
}

struct TitleBarTheme::Follower {
    HWND window;
};

TitleBarTheme::TitleBarTheme(std::uintptr_t nativeWindow, std::function<void()> settled)
{
    auto *window = reinterpret_cast<HWND>(nativeWindow);
    if (window) {
        // Before the window is first shown, so that a dark title bar is dark from the start.
        applyTitleBarTheme(window);
        if (SetWindowSubclass(window, titleBarSubclass, titleBarSubclassId, 0))
            _follower = std::make_unique<Follower>(Follower { window });
    }
    settled();
}

TitleBarTheme::~TitleBarTheme()
{
    if (_follower && IsWindow(_follower->window))
        RemoveWindowSubclass(_follower->window, titleBarSubclass, titleBarSubclassId);
}

} // namespace brizolet::host
