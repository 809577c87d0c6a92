#pragma once

namespace brizolet {

/// Loads the audio backend (GStreamer and its plugins) for the whole process; safe to call more
/// than once. Must run before any player is made and before other threads use GStreamer.
/// Throws std::runtime_error when the backend cannot start.
void initAudioBackend();

} // namespace brizolet
