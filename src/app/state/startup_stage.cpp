#include "state/startup_stage.h"

#include <QJSEngine>
#include <QQuickWindow>
#include <QTimer>

namespace brizolet {

StartupStage *StartupStage::create(QQmlEngine *, QJSEngine *)
{
    if (!instance)
        return new StartupStage(nullptr); // the engine owns it
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void StartupStage::waitForFirstFrame(QQuickWindow *window, int limitMs)
{
    if (!window || _limit)
        return;
    _buildHidden = false;
    Q_EMIT buildHiddenChanged();
    _limit = new QTimer(this);
    _limit->setSingleShot(true);
    connect(_limit, &QTimer::timeout, this, &StartupStage::_release);
    // Queued: the frame's pixels reach the window system when the event loop next flushes the
    // connection to it, and the work released here would hold them back until it is done.
    connect(window, &QQuickWindow::frameSwapped, this, &StartupStage::_release,
        Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
    _limit->start(limitMs);
}

void StartupStage::_release()
{
    if (!_limit)
        return;
    _limit->deleteLater();
    _limit = nullptr;
    _buildHidden = true;
    Q_EMIT buildHiddenChanged();
    _firstFrameShown = true;
    Q_EMIT firstFrameShown();
}

} // namespace brizolet
