#pragma once

#include <qcoro/qcorotask.h>

class QQuickView;

namespace brizolet {

/// The application's start-up: builds every long-lived object in order, waits for the curated
/// list and then puts the root element into the host's view. Objects it builds live until the
/// application object is destroyed. Throws when a step that has no fallback fails.
QCoro::Task<void> main(QQuickView &view);

} // namespace brizolet
