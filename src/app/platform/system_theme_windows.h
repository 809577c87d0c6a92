#pragma once

#include <QObject>

#include <qt_windows.h>

class QWinEventNotifier;

namespace brizolet {

class SystemTheme;

/// Follows the current user's registry: "AppsUseLightTheme" under
/// Software\Microsoft\Windows\CurrentVersion\Themes\Personalize (0 means dark) and the accent
/// colour "AccentColor" under Software\Microsoft\Windows\DWM (0xAABBGGRR). Each key is re-read
/// when Windows reports a change to it. A missing key or value counts as light, no accent colour.
class RegistryThemeReader : public QObject {
    Q_OBJECT

public:
    explicit RegistryThemeReader(SystemTheme *theme);
    ~RegistryThemeReader() override;

private:
    struct WatchedKey {
        HKEY key = nullptr;
        HANDLE event = nullptr;
    };

    void _watch(WatchedKey &watched, const wchar_t *path);
    static void _arm(const WatchedKey &watched);
    void _read();

    SystemTheme *_theme;
    WatchedKey _personalize;
    WatchedKey _dwm;
};

} // namespace brizolet
