#pragma once

#include <QString>

namespace brizolet::portal {

/// Where the desktop portal answers on the session bus; every portal interface lives on this
/// one object.
inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString objectPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace brizolet::portal
