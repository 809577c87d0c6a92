#include "state/startup_stage.h"

#include <QJSEngine>
#include <QQuickWindow>

namespace brizolet {

StartupStage *StartupStage::create(QQmlEngine *, QJSEngine *)
{
    if (!instance)
        return new StartupStage(nullptr); // the engine owns it
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void StartupStage::waitForFirstFrame(QQuickWindow *window)
{
    if (!window)
        return;
    _buildHidden = false;
    Q_EMIT buildHiddenChanged();
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            _buildHidden = true;
            Q_EMIT buildHiddenChanged();
        },
        Qt::SingleShotConnection);
}

} // namespace brizolet
