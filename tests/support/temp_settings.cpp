/*
 * Opens QSettings on an INI file in the temporary folder, so _dir must be declared before
 * _settings.
 */
#include "temp_settings.h"

namespace brizolet::test {

TempSettings::TempSettings()
    : _settings(std::make_unique<QSettings>(path(), QSettings::IniFormat))
{ }

std::unique_ptr<QSettings> TempSettings::reopen() const
{
    return std::make_unique<QSettings>(path(), QSettings::IniFormat);
}

} // namespace brizolet::test
