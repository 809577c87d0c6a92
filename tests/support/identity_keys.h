#pragma once

#include "models/station.h"

#include <QSet>
#include <QString>

namespace brizolet::test {

/// The identity keys of the station de-duplication rules ("url:…", "name:…"): two stations that
/// share one are the same station. The same rules as `RadioBrowserApi::identityKeys`, kept here
/// so that data checks do not depend on the directory client.
[[nodiscard]] QSet<QString> identityKeys(const Station &station);

} // namespace brizolet::test
