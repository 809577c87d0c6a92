#pragma once

#include "platform/file_dialogs.h"

class QObject;

namespace brizolet {

/// The file dialogs the app uses: the desktop's own file chooser where the platform offers one,
/// the app's own dialog where it does not or cannot be reached. The object lives as long as
/// `owner`.
FileDialogs &systemFileDialogs(QObject *owner);

} // namespace brizolet
