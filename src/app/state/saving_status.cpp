/*
 * Relays the store's saving state to QML, asking the store again at each read.
 */
#include "state/saving_status.h"

#include "data/local_store.h"

#include <QJSEngine>

namespace brizolet {

SavingStatus::SavingStatus(LocalStore *store, QObject *parent)
    : QObject(parent)
    , _store(store)
{
    if (_store)
        connect(_store, &LocalStore::savingChanged, this, &SavingStatus::savingChanged);
}

SavingStatus *SavingStatus::create(QQmlEngine *, QJSEngine *)
{
    if (!instance)
        return new SavingStatus(nullptr); // the engine owns it
    // Without this the engine would take the start-up's object as its own and delete it with the
    // other singletons.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

bool SavingStatus::saving() const
{
    return !_store || _store->saving();
}

QString SavingStatus::notSavedText()
{
    return LocalStore::notSavedMessage;
}

} // namespace brizolet
