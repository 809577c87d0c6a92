// The stations and favorites controllers as QML sees them: registered singleton, list models and value types.

#include "coro_wait.h"
#include "data/curated_repository.h"
#include "data/local_store.h"
#include "data/radio_browser_api.h"
#include "state/favorites_controller.h"
#include "state/stations_controller.h"
#include "state/stations_controller_qml.h"
#include "temp_settings.h"
#include "test_paths.h"

#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;
using namespace brizolet::test;

// Runs both controllers through a QML fixture: C++ builds them, publishes them through static
// instance pointers, then reads the root object's properties and calls its functions by name. The
// checks look at both sides, so a call made in QML must show up in the C++ controller as well as
// in the rows QML reads back. The steps build on each other: a search narrows the list, a chip
// narrows that result, and the row left over is made a favorite.
class TestStationsControllerQml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void screensReadAndCallTheController()
    {
        // The settings, store and network client come before the controllers that use them by
        // pointer, so reverse destruction keeps them alive longest.
        TempSettings prefs;
        LocalStore store(prefs.settings());
        QNetworkAccessManager client;
        // An address that is refused before any request is made: nothing here goes to the network.
        StationsController controller(std::make_unique<CuratedRepository>(CuratedRepository::Options {
                                          .remoteUrl = QUrl(u"none:"_s),
                                          .assetPath = sourcePath(u"tests/fixtures/curated/catalogue.json"_s),
                                      }),
            std::make_unique<RadioBrowserApi>(
                &client, RadioBrowserSettings { .discoveryHost = u"127.0.0.1:1"_s, .scheme = u"http"_s }),
            &store);
        // With the remote address refused, the catalogue has to come from the fixture asset.
        // Waiting for it here lets the first QML bindings see a full list.
        QVERIFY(wait(controller.loadCurated()).ok());
        FavoritesController favorites(controller, &store);
        // The pointers own nothing, and must be set before the engine creates the fixture that
        // uses them.
        StationsControllerSingleton::instance = &controller;
        FavoritesControllerSingleton::instance = &favorites;

        QQmlEngine engine;
        engine.addImportPath(u":/"_s);
        QQmlComponent component(
            &engine, QUrl::fromLocalFile(sourcePath(u"tests/fixtures/qml/StationsControllerUse.qml"_s)));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));

        QCOMPARE(root->property("count").toInt(), 8);
        QCOMPARE(root->property("fifthChip").toString(), u"Λαϊκά"_s);
        QCOMPARE(root->property("selected").toString(), u"Όλα"_s);
        QCOMPARE(root->property("idle").toBool(), true);
        QCOMPARE(root->property("showAll").toBool(), false);

        const auto rowTexts = [&] {
            QVariant texts;
            QMetaObject::invokeMethod(root.get(), "rowTexts", Q_RETURN_ARG(QVariant, texts));
            return texts.toStringList();
        };
        QCOMPARE(rowTexts().first(), u"Best Radio | 92.6 · Καλαμάτα | best"_s);

        // The text matches regardless of case: the first row below has it only in its city, the
        // second in its name too.
        QMetaObject::invokeMethod(root.get(), "search", Q_ARG(QVariant, u"θεσ"_s));
        QCOMPARE(controller.query(), u"θεσ"_s);
        QCOMPARE(rowTexts(),
            (QStringList { u"Μετρόπολις | 95.5 · Θεσσαλονίκη | metropolis"_s,
                u"Ράδιο Θεσσαλονίκη | 94.5 · Θεσσαλονίκη | radio-thes"_s }));
        QCOMPARE(root->property("count").toInt(), 2);

        // The search is still in force, so the chip cuts its two rows to one.
        QMetaObject::invokeMethod(root.get(), "pickChip", Q_ARG(QVariant, 1));
        QCOMPARE(root->property("selected").toString(), u"Ειδήσεις"_s);
        QCOMPARE(root->property("selectedIndex").toInt(), 1);
        QCOMPARE(rowTexts(), QStringList { u"Ράδιο Θεσσαλονίκη | 94.5 · Θεσσαλονίκη | radio-thes"_s });

        QMetaObject::invokeMethod(root.get(), "toggleFirstFavorite");
        QCOMPARE(favorites.favorites().size(), 1);
        QCOMPARE(favorites.favorites().first().id(), u"radio-thes"_s);
        QVariant isFavorite;
        QMetaObject::invokeMethod(root.get(), "firstIsFavorite", Q_RETURN_ARG(QVariant, isFavorite));
        QVERIFY(isFavorite.toBool());

        // The root goes while both controllers are still published, as its bindings use them. The
        // pointers are then cleared because they would outlive these locals.
        root.reset();
        StationsControllerSingleton::instance = nullptr;
        FavoritesControllerSingleton::instance = nullptr;
    }
};

QTEST_MAIN(TestStationsControllerQml)
#include "tst_stations_controller_qml.moc"
