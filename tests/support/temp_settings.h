#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace brizolet::test {

/// An INI preferences file in a fresh temporary folder, removed with the object.
class TempSettings {
public:
    TempSettings();

    [[nodiscard]] QString path() const { return _dir.filePath(QStringLiteral("prefs.ini")); }
    [[nodiscard]] QSettings *settings() const { return _settings.get(); }
    /// Opens the same file again, as the next run of the app would.
    [[nodiscard]] std::unique_ptr<QSettings> reopen() const;

private:
    QTemporaryDir _dir;
    std::unique_ptr<QSettings> _settings;
};

} // namespace brizolet::test
