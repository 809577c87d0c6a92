#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

class QJSEngine;
class QQmlEngine;

namespace brizolet {

class LocalStore;

/// Whether the listener's changes reach the disk. While they do not, they go on in memory, and
/// the window tells the listener once each time they stop.
class SavingStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString notSavedText READ notSavedText CONSTANT)

public:
    /// Without a store (tests, tools) changes count as saved. The store is not owned.
    explicit SavingStatus(LocalStore *store, QObject *parent = nullptr);

    /// Filled by start-up before the first QML lookup; not owned.
    static inline SavingStatus *instance = nullptr;
    static SavingStatus *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool saving() const;
    [[nodiscard]] static QString notSavedText();

Q_SIGNALS:
    void savingChanged();

private:
    LocalStore *_store;
};

} // namespace brizolet
