#include "platform/media_session.h"

namespace brizolet {

// The Windows build has no media session: the app's own controls are the only ones.
QObject *attachMediaSession(RadioAudioHandler &, PlayerController &, MediaSessionHooks, QObject *)
{
    return nullptr;
}

} // namespace brizolet
