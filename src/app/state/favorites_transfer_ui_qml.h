#pragma once

#include "state/favorites_transfer_ui.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQmlIntegration>

namespace brizolet {

/// Hands the start-up's FavoritesTransferUi to QML as the singleton `FavoritesTransferUi`.
struct FavoritesTransferUiSingleton {
    Q_GADGET
    QML_FOREIGN(brizolet::FavoritesTransferUi)
    QML_NAMED_ELEMENT(FavoritesTransferUi)
    QML_SINGLETON

public:
    /// Filled by start-up before the first QML lookup; not owned.
    static inline FavoritesTransferUi *instance = nullptr;

    static FavoritesTransferUi *create(QQmlEngine *, QJSEngine *engine)
    {
        Q_ASSERT(instance);
        Q_ASSERT(engine->thread() == instance->thread());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

} // namespace brizolet
