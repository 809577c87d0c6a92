#pragma once

class QQuickWindow;

namespace brizolet {

/// Has the audio backend load (startAudioBackend()) once `window` has shown its first frame, or
/// at once without a window: the first frame neither waits for the load nor shares the processor
/// with it.
void startAudioBackend(QQuickWindow *window);

} // namespace brizolet
