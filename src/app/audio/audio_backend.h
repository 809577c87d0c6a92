#pragma once

namespace brizolet {

/// Puts in place what the audio backend reads from the process environment. startAudioBackend()
/// does so too; call it first where the load waits for something else to happen.
void prepareAudioBackendEnvironment();

/// Has the audio backend (GStreamer and its plugin registry) load on a worker thread and returns
/// at once. Safe to call more than once and after initAudioBackend().
void startAudioBackend();

/// Loads the audio backend for the whole process, or waits for the load startAudioBackend()
/// began; safe to call more than once. Must have returned before a player is built and before
/// other threads use GStreamer. Throws std::runtime_error when the backend cannot start (each
/// call, once it has failed).
void initAudioBackend();

} // namespace brizolet
