#pragma once

#include "state/player_controller.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace brizolet {

/// Hands the start-up's PlayerController to QML as the singleton `PlayerController`.
struct PlayerControllerSingleton {
    Q_GADGET
    QML_FOREIGN(brizolet::PlayerController)
    QML_NAMED_ELEMENT(PlayerController)
    QML_SINGLETON

public:
    /// Filled by start-up before the first QML lookup; not owned.
    static inline PlayerController *instance = nullptr;

    static PlayerController *create(QQmlEngine *, QJSEngine *engine)
    {
        Q_ASSERT(instance);
        Q_ASSERT(engine->thread() == instance->thread());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

} // namespace brizolet
