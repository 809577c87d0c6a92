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
    connect(window, &QQuickWindow::frameSwapped, this, &StartupStage::_release, Qt::SingleShotConnection);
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
