#pragma once

#include <QObject>

#include <functional>

namespace brizolet {

class PlayerController;
class RadioAudioHandler;

/// What the operating system's media session may ask of the application.
struct MediaSessionHooks {
    /// Shows the main window and brings it to the front.
    std::function<void()> raise;
    /// Ends the application.
    std::function<void()> quit;
};

/// Offers playback to the operating system's media session (media keys, the desktop's
/// now-playing view): it follows the handler's published playback state and media item and acts
/// through the controller. Returns the object that keeps the session alive, a child of `parent`,
/// or null where the platform has no session or it cannot be reached; the app runs the same
/// without one. Neither the handler nor the controller is owned; both must outlive the session.
QObject *attachMediaSession(
    RadioAudioHandler &handler, PlayerController &controller, MediaSessionHooks hooks, QObject *parent);

} // namespace brizolet
