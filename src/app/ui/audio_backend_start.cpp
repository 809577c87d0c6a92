#include "ui/audio_backend_start.h"

#include "audio/audio_backend.h"

#include <QQuickWindow>

namespace brizolet {

void startAudioBackend(QQuickWindow *window)
{
    prepareAudioBackendEnvironment();
    if (!window) {
        startAudioBackend();
        return;
    }
    // With the window as context, a frame reported by the render thread starts the load here.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { startAudioBackend(); }, Qt::SingleShotConnection);
}

} // namespace brizolet
