/*
 * Reads the dark setting and the accent colour from two registry keys and pushes them into the
 * theme, at construction and again after a change. Each key that opens gets an event that Windows
 * signals, and a notifier turns that into a call on the event loop. Either event re-reads both
 * keys, and the theme's setters drop what did not change. The watches are armed before the first
 * read, so a change during start-up leads to another read.
 */
#include "platform/system_theme_windows.h"

#include "platform/system_theme.h"
#include "platform/system_theme_reader.h"

#include <QWinEventNotifier>

#include <optional>

namespace brizolet {

namespace {

constexpr wchar_t kPersonalizePath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kDwmPath[] = L"Software\\Microsoft\\Windows\\DWM";

std::optional<DWORD> readDword(HKEY key, const wchar_t *name)
{
    if (!key)
        return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof(value);
    DWORD type = 0;
    // The size passed in limits the copy to four bytes: a longer value fails instead of
    // overrunning, and a value of another type counts as missing.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS
        || type != REG_DWORD)
        return std::nullopt;
    return value;
}

} // namespace

RegistryThemeReader::RegistryThemeReader(SystemTheme *theme)
    : QObject(theme)
    , _theme(theme)
{
    _watch(_personalize, kPersonalizePath);
    _watch(_dwm, kDwmPath);
    _read();
    _theme->setReady();
}

RegistryThemeReader::~RegistryThemeReader()
{
    for (WatchedKey *watched : { &_personalize, &_dwm }) {
        if (watched->key)
            RegCloseKey(watched->key);
        if (watched->event)
            CloseHandle(watched->event);
    }
}

void RegistryThemeReader::_watch(WatchedKey &watched, const wchar_t *path)
{
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_NOTIFY, &watched.key) != ERROR_SUCCESS) {
        watched.key = nullptr;
        return;
    }
    // An auto-reset event, so nothing has to clear it between changes. If it cannot be created,
    // the key stays open and is still read, only not followed.
    watched.event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!watched.event)
        return;
    auto *notifier = new QWinEventNotifier(watched.event, this);
    connect(notifier, &QWinEventNotifier::activated, this, [this, &watched] {
        // A notification fires once; arm it again before reading so no change slips between.
        _arm(watched);
        _read();
    });
    _arm(watched);
}

void RegistryThemeReader::_arm(const WatchedKey &watched)
{
    // The last argument makes the call return at once and signal the event later; without it the
    // GUI thread would block until a change.
    RegNotifyChangeKeyValue(watched.key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, watched.event, TRUE);
}

void RegistryThemeReader::_read()
{
    const std::optional<DWORD> appsUseLight = readDword(_personalize.key, L"AppsUseLightTheme");
    _theme->setDark(appsUseLight && *appsUseLight == 0);
    if (const std::optional<DWORD> accent = readDword(_dwm.key, L"AccentColor")) {
        // Red is the lowest byte: 0xFFD47800 gives red 0x00, green 0x78 and blue 0xD4, and the top
        // byte is dropped.
        const DWORD abgr = *accent;
        _theme->setAccentColor(
            color::argbFromRgb(int(abgr & 0xFF), int((abgr >> 8) & 0xFF), int((abgr >> 16) & 0xFF)));
    } else {
        _theme->setAccentColor(std::nullopt);
    }
}

void followSystemTheme(SystemTheme *theme)
{
    new RegistryThemeReader(theme);
}

} // namespace brizolet
