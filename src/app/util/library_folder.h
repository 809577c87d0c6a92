#pragma once

#include <QString>

namespace brizolet {

/// The folder the libraries loaded on demand are installed in: beside the binary holding this
/// code (the application library, or a test program built with the core), on Windows beside the
/// program. Empty when the system cannot tell.
[[nodiscard]] QString libraryFolder();

} // namespace brizolet
