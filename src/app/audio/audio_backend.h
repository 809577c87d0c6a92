#pragma once

namespace brizolet {

/// Has the audio backend (GStreamer and its plugin registry) load on a worker thread and returns
/// at once. Start-up calls it once the window's first frame is out, so that the frame neither
/// waits for the load nor shares the processor with it. Safe to call more than once and after
/// initAudioBackend().
void startAudioBackend();

/// Loads the audio backend for the whole process, or waits for the load startAudioBackend()
/// began; safe to call more than once. Must have returned before a player is built and before
/// other threads use GStreamer. Throws std::runtime_error when the backend cannot start (each
/// call, once it has failed).
void initAudioBackend();

} // namespace brizolet
