#pragma once

#include "models/station.h"
#include "state/favorites_controller.h"
#include "state/stations_controller.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQmlIntegration>

namespace brizolet {

/// Hands the start-up's StationsController to QML as the singleton `StationsController`.
struct StationsControllerSingleton {
    Q_GADGET
    QML_FOREIGN(brizolet::StationsController)
    QML_NAMED_ELEMENT(StationsController)
    QML_SINGLETON

public:
    /// Filled by start-up before the first QML lookup; not owned.
    static inline StationsController *instance = nullptr;

    static StationsController *create(QQmlEngine *, QJSEngine *engine)
    {
        Q_ASSERT(instance);
        Q_ASSERT(engine->thread() == instance->thread());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

/// Hands the start-up's FavoritesController to QML as the singleton `FavoritesController`.
struct FavoritesControllerSingleton {
    Q_GADGET
    QML_FOREIGN(brizolet::FavoritesController)
    QML_NAMED_ELEMENT(FavoritesController)
    QML_SINGLETON

public:
    /// Filled by start-up before the first QML lookup; not owned.
    static inline FavoritesController *instance = nullptr;

    static FavoritesController *create(QQmlEngine *, QJSEngine *engine)
    {
        Q_ASSERT(instance);
        Q_ASSERT(engine->thread() == instance->thread());
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }
};

/// Station records reach QML as values of type `station` (read-only properties such as
/// `station.name`, `station.subtitle`).
struct StationValueType {
    Q_GADGET
    QML_FOREIGN(brizolet::Station)
    QML_VALUE_TYPE(station)
};

} // namespace brizolet
