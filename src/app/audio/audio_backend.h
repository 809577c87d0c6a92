#pragma once

class QQuickWindow;

namespace brizolet {

/// Has the audio backend (GStreamer and its plugin registry) load on a worker thread once
/// `window` has shown its first frame, or at once without a window, and returns at once: the
/// first frame neither waits for the load nor shares the processor with it. Safe to call more
/// than once and after initAudioBackend().
void startAudioBackend(QQuickWindow *window = nullptr);

/// Loads the audio backend for the whole process, or waits for the load startAudioBackend()
/// began; safe to call more than once. Must have returned before a player is built and before
/// other threads use GStreamer. Throws std::runtime_error when the backend cannot start (each
/// call, once it has failed).
void initAudioBackend();

} // namespace brizolet
