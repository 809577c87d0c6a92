// Whether changes reach the disk, as the window learns it: the status follows its store, tells each
// change of state once and only after the state has changed, and reads the same to QML.

#include "data/local_store.h"
#include "state/saving_status.h"
#include "temp_settings.h"

#include <QLockFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

/// A store over a fresh preferences file, and its status. Holding the file's lock, as a second
/// running copy of the app would, makes every write fail, even for root, until it is let go.
struct Fixture {
    Fixture()
        : lock(settings.path() + u".lock"_s)
    {
        QObject::connect(
            &status, &SavingStatus::savingChanged, &status, [this] { told.append(status.saving()); });
    }

    test::TempSettings settings;
    LocalStore store { settings.settings() };
    SavingStatus status { &store };
    QLockFile lock;
    /// saving() as read at each signal.
    QList<bool> told;
};

} // namespace

class TestSavingStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savingWithoutAStore()
    {
        const SavingStatus status(nullptr);
        QVERIFY(status.saving());

        // QML asking before start-up has filled the instance gets a status of its own.
        QCOMPARE(SavingStatus::instance, nullptr);
        const std::unique_ptr<SavingStatus> fromQml(SavingStatus::create(nullptr, nullptr));
        QVERIFY(fromQml);
        QVERIFY(fromQml->saving());
    }

    void savingWithAHealthyStore()
    {
        Fixture f;
        QVERIFY(f.status.saving());
        f.store.setVolume(0.4);
        QVERIFY(f.store.flush());
        QVERIFY(f.status.saving());
        QCOMPARE(f.told, QList<bool>());
    }

    /// A failed write turns saving off and says so once, however many writes fail after it; the
    /// first write that works again turns it back on, again once.
    void followsFailedAndRecoveredWrites()
    {
        Fixture f;
        QVERIFY(f.lock.lock());

        f.store.setVolume(0.4);
        QVERIFY(!f.store.flush());
        QVERIFY(!f.status.saving());
        QCOMPARE(f.told, QList<bool> { false });

        f.store.setShowAllStations(true);
        QVERIFY(!f.store.flush());
        QVERIFY(!f.status.saving());
        QCOMPARE(f.told, QList<bool> { false });

        f.lock.unlock();
        f.store.setCompactFavorites(true);
        QVERIFY(f.store.flush());
        QVERIFY(f.status.saving());
        QCOMPARE(f.told, (QList<bool> { false, true }));
        QCOMPARE(f.settings.reopen()->value(u"volume"_s).toDouble(), 0.4); // kept in memory meanwhile
    }

    /// The write a change issues by itself, on the next turn of the event loop, is followed too.
    void followsTheWriteOfTheNextTurn()
    {
        Fixture f;
        QVERIFY(f.lock.lock());
        f.store.setThemeGradient(false);
        QTRY_COMPARE(f.told, QList<bool> { false });
        QVERIFY(!f.status.saving());
    }

    /// The text the window shows is the store's own notice, in Greek.
    void notSavedText()
    {
        QCOMPARE(SavingStatus::notSavedText(), LocalStore::notSavedMessage);
        QVERIFY(SavingStatus::notSavedText().contains(u"αποθηκεύονται"_s));
    }

    /// The singleton the window reads is the one start-up filled in, binding to its state.
    void qmlSingleton()
    {
        Fixture f;
        SavingStatus::instance = &f.status;
        const auto reset = qScopeGuard([] { SavingStatus::instance = nullptr; });

        QQmlEngine engine;
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Brizolet
            QtObject {
                readonly property bool saving: SavingStatus.saving
                readonly property string text: SavingStatus.notSavedText
            }
        )",
            QUrl(u"qrc:/test/Root.qml"_s));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));

        QCOMPARE(root->property("saving").toBool(), true);
        QCOMPARE(root->property("text").toString(), LocalStore::notSavedMessage);
        QVERIFY(f.lock.lock());
        f.store.setVolume(0.6);
        QVERIFY(!f.store.flush());
        QCOMPARE(root->property("saving").toBool(), false);

        root.reset();
    }
};

QTEST_MAIN(TestSavingStatus)
#include "tst_saving_status.moc"
