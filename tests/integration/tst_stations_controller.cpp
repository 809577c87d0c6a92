// The stations controller over the real data layer: the built-in list from a fixture, the web copy
// and the directory from loopback servers, the preferences in a temporary file.

#include "coro_wait.h"
#include "data/curated_repository.h"
#include "data/local_store.h"
#include "data/radio_browser_api.h"
#include "http_server.h"
#include "state/favorites_controller.h"
#include "state/stations_controller.h"
#include "temp_settings.h"
#include "test_paths.h"
#include "util/greek_text.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QMetaProperty>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace brizolet;
using namespace brizolet::test;

namespace {

// make() builds the web copy's URL from this path, and the tests count requests under it, so a
// change here reaches both.
const QString curatedPath = u"/boulaki/v1/stations.json"_s;
// The mirror knows its answer by this exact path. A controller asking for another country or
// another endpoint would not get the fixture, and the request counts would stay at zero.
const QString stationsPath = u"/json/stations/bycountrycodeexact/GR"_s;

// A file that cannot be opened gives an empty array rather than a failure here, so a missing
// fixture shows up in whatever the calling test compares.
QByteArray readFixture(const QString &relative)
{
    QFile file(sourcePath(u"tests/fixtures/"_s + relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The directory fixture has twelve stations after de-duplication; two of them repeat curated ones
// of catalogue.json, ERT First Programme by its stream and Sfera 102.2 by name and frequency, so
// ten are extra.
constexpr int extraInFixture = 10;

// Looks the id up in the fixture itself, so tests need not repeat a station's uuid. The first
// record with exactly this name wins, and no match gives an empty string, which callers have to
// check for.
QString directoryIdOf(const QString &name)
{
    const Json records = Json::parse(readFixture(u"radio_browser/stations_gr.json"_s).toStdString());
    for (const Json &record : records) {
        // The type is checked first because a record may lack a usable name, and
        // get<std::string>() on something that is not a string would throw.
        if (record["name"].is_string() && toQString(record["name"].get<std::string>()) == name)
            return u"rb:"_s + toQString(record["stationuuid"].get<std::string>());
    }
    return {};
}

// The order is kept, so comparing two of these lists checks the sequence of the stations as well
// as their presence.
QStringList idsOf(const QList<Station> &stations)
{
    QStringList ids;
    for (const Station &station : stations)
        ids.append(station.id());
    return ids;
}

QStringList namesOf(const QList<Station> &stations)
{
    QStringList names;
    for (const Station &station : stations)
        names.append(station.name());
    return names;
}

Station station(const QString &id)
{
    return Station(id, u"Station "_s + id, u"http://stations.example/"_s + id);
}

// The curated list in JSON, for web and cached copies.
QByteArray curatedJson(const QList<Station> &stations)
{
    Json list = Json::array();
    for (const Station &s : stations)
        list.push_back(s.toJson());
    // The same list gives the same text each time. The tests that compare the stored copy with the
    // served one character for character depend on this.
    return QByteArray::fromStdString(list.dump(2));
}

} // namespace

// Drives the stations and favorites controllers through real HTTP exchanges with loopback servers
// and real files. Each test makes its own Rig, arranges answers and stored preferences, calls
// make() to build both controllers, and mostly calls load() to bring in the built-in list and let
// the web refresh finish. It then acts on the controllers and checks lists, signal counts, stored
// data and the requests the servers saw. Since the refresh runs in the background, a test that
// counts signals has to settle it first or delay its answer on purpose.
class TestStationsController : public QObject {
    Q_OBJECT

private:
    // One controller with everything it talks to.
    struct Rig {
        // Members are destroyed in reverse order, so the declaration order matters: the model
        // testers go before the models they watch, the favorites controller before the stations
        // controller it was built on, and both before the client, the store and these settings,
        // which they reach through plain pointers.
        TempSettings prefs;
        LocalStore store { prefs.settings() };
        // Without an answer set for the curated path this server replies 404, so by default the
        // refresh brings nothing new.
        HttpServer web;
        HttpServer discovery;
        HttpServer mirror;
        QNetworkAccessManager client;
        // Held by pointer because it is built in make(), after a test has prepared its settings,
        // and so that a test can destroy it while a request is under way.
        std::unique_ptr<StationsController> controller;
        std::unique_ptr<FavoritesController> favorites;
        // Each tester checks its model's structure whenever the model signals a change, so a wrong
        // row signal fails the running test even if the final list is right.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        /// Of the web copy's and the directory's requests.
        std::chrono::milliseconds timeLimit = 2s;

        Rig()
        {
            // An empty server list leaves the directory client with its fallback hosts, and the
            // one fallback is the mirror. Directory requests thus end up there after one question
            // to this server.
            discovery.setAnswer(u"/json/servers"_s, Answer::ok("[]"));
            mirror.setAnswer(stationsPath, Answer::ok(readFixture(u"radio_browser/stations_gr.json"_s)));
        }

        // Call this after changing timeLimit, which is copied into both data sources here, and
        // after writing preferences the controller should start with. Server answers may still be
        // changed later. The asset names a file under tests/fixtures/curated.
        StationsController &make(const QString &asset = u"catalogue.json"_s)
        {
            // The shuffle does nothing so that the order of hosts is the same in each run. The
            // client and the store are passed as plain pointers and stay owned by the rig.
            controller = std::make_unique<StationsController>(
                std::make_unique<CuratedRepository>(CuratedRepository::Options {
                    .remoteUrl = web.url(curatedPath),
                    .assetPath = sourcePath(u"tests/fixtures/curated/"_s + asset),
                    .timeLimit = timeLimit,
                }),
                std::make_unique<RadioBrowserApi>(&client,
                    RadioBrowserSettings {
                        .discoveryHost = discovery.host(),
                        .fallbackHosts = { mirror.host() },
                        .scheme = u"http"_s,
                        .timeLimit = timeLimit,
                        .shuffle = [](QStringList &) {},
                    }),
                &store);
            // Shares the store with the stations controller and takes that controller by
            // reference, so it can only be built second.
            favorites = std::make_unique<FavoritesController>(*controller, &store);
            // The casts give the three models one common pointer type, which the braced list
            // needs. With QtTest reporting, a broken model counts as a test failure instead of a
            // mere warning.
            for (QAbstractItemModel *model : { static_cast<QAbstractItemModel *>(controller->curatedModel()),
                     static_cast<QAbstractItemModel *>(controller->extraModel()),
                     static_cast<QAbstractItemModel *>(favorites->favoritesModel()) })
                testers.push_back(std::make_unique<QAbstractItemModelTester>(
                    model, QAbstractItemModelTester::FailureReportingMode::QtTest));
            return *controller;
        }

        // loadCurated, with its background refresh answered by `web` and finished.
        void load()
        {
            // The count is taken before the load so that exactly one further request is awaited,
            // whatever this server was asked earlier. A failed check here returns from load()
            // only: the test is marked as failed but goes on running.
            const int before = web.requestCount(curatedPath.toLatin1());
            QVERIFY(wait(controller->loadCurated()).ok());
            settle(before + 1);
        }

        // Waits until the web copy has been asked for `requests` times in all and every answer has
        // been taken in, so that no background refresh is still on its way.
        void settle(int requests)
        {
            // The order matters. Before the request has arrived there may be no connection open at
            // all, so checking the connections first could pass too early.
            QTRY_COMPARE(web.requestCount(curatedPath.toLatin1()), requests);
            QTRY_COMPARE(web.openConnections(), 0);
            // A connection closed at the server does not mean the client has handled the reply
            // yet. This runs the event loop a little longer so that the answer reaches the
            // controller.
            QTest::qWait(30);
        }

        // When the preferences file was last written; the minimum while it does not exist.
        [[nodiscard]] std::filesystem::file_time_type prefsStamp()
        {
            // Pending writes have to reach the disk first, or a change made earlier would move the
            // stamp later and look like a new write.
            store.flush();
            std::error_code error;
            // The overload with an error code reports a missing file without throwing.
            const auto stamp = std::filesystem::last_write_time(prefs.path().toStdString(), error);
            return error ? std::filesystem::file_time_type::min() : stamp;
        }
    };

    // The lists the screens show against the filter worked out here, and the favorites shown
    // against the favorites written.
    static void checkModelsMatch(Rig &rig)
    {
        // Works out the visible lists independently from the full lists, the category and the
        // query, then compares them with what the controller gives. It can be called in any
        // settled state, and being a helper it returns to the test even when a comparison fails.
        const StationsController &c = *rig.controller;
        // The query is folded the same way as the stations' own search keys. A query of
        // punctuation alone folds to an empty key, and then only the category filters.
        const QString key = searchKeyOf(c.query());
        // With shown false the result is empty whatever the filter says, which is how the extra
        // list behaves while the switch is off.
        const auto expected = [&](const QList<Station> &all, bool shown) {
            QStringList ids;
            for (const Station &s : all) {
                if (shown && c.category().matches(s) && (key.isEmpty() || s.searchKey().contains(key)))
                    ids.append(s.id());
            }
            return ids;
        };
        QCOMPARE(idsOf(c.curated()), expected(c.allCurated(), true));
        // The extra model is a proxy. Its source holds the whole directory list even when the
        // filter or the switch hides rows, so the full list has to be read from there.
        const auto *extraSource
            = qobject_cast<const StationListModel *>(rig.controller->extraModel()->sourceModel());
        QVERIFY(extraSource);
        // extraCount() counts the stations before filtering, so it may be larger than the number
        // shown.
        QCOMPARE(extraSource->count(), c.extraCount());
        QCOMPARE(idsOf(c.extra()), expected(extraSource->stations(), c.showAll()));
        // The store is read back rather than trusted to agree: a favorites change that was shown
        // but not written would fail here, as would one written in another order.
        QCOMPARE(idsOf(rig.favorites->favorites()), idsOf(rig.store.loadFavorites()));
    }

private Q_SLOTS:
    void backgroundWorkWaitsUntilStarted()
    {
        // Start-up keeps the web refresh and the directory load off the first frame's path: the
        // list is shown at once and both start, once, when asked to.
        Rig rig;
        // Written before make() so that the controller starts with the switch already on, which is
        // what gives startBackgroundWork() a directory load to begin.
        rig.prefs.settings()->setValue(u"showAllStations"_s, true);
        StationsController &c = rig.make();
        // The false argument loads the list without starting the background refresh.
        QVERIFY(wait(c.loadCurated(false)).ok());
        QCOMPARE(c.curated().size(), 8);
        // The checks below expect that nothing was sent, so a wrongly started request is given
        // time to arrive first.
        QTest::qWait(100);
        QCOMPARE(rig.web.requestCount(curatedPath.toLatin1()), 0);
        QCOMPARE(rig.mirror.requestCount(stationsPath.toLatin1()), 0);
        QCOMPARE(c.loadState(), StationsController::LoadState::Idle);

        // Called twice on purpose: the counts at the end must still be one request to each server.
        c.startBackgroundWork();
        c.startBackgroundWork();
        // The state has to change within the call itself, as no event loop has run in between.
        QCOMPARE(c.loadState(), StationsController::LoadState::Loading);
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Loaded);
        rig.settle(1);
        QCOMPARE(rig.mirror.requestCount(stationsPath.toLatin1()), 1);
    }

    void firstRunShowsTheBuiltInList()
    {
        Rig rig;
        StationsController &c = rig.make();
        FavoritesController &f = *rig.favorites;
        // Created before the load so that the arrival of the built-in list is the one change
        // counted.
        QSignalSpy changed(&c, &StationsController::changed);
        rig.load();
        // The order is checked too: the controller shows the stations as the fixture lists them.
        QCOMPARE(idsOf(c.curated()),
            (QStringList { u"best"_s, u"ert-proto"_s, u"lampsi"_s, u"metropolis"_s, u"kriti"_s,
                u"radio-thes"_s, u"sfera"_s, u"web-jazz"_s }));
        QCOMPARE(changed.size(), 1); // the web copy answered 404: nothing more
        QVERIFY(f.favorites().isEmpty());
        QCOMPARE(c.loadState(), StationsController::LoadState::Idle);
        QVERIFY(!c.showAll());
        QVERIFY(c.extra().isEmpty());
        // A station without a logo gives no value rather than an empty name. The next one in the
        // list shows the opposite case.
        QCOMPARE(c.curated().first().logoAsset(), std::nullopt);
        QCOMPARE(c.curated().at(1).logoAsset(), u"ert-proto.png"_s);
        checkModelsMatch(rig);
    }

    void filtering_data()
    {
        // The category column is an index into StationsController::categories(), where 0 lets all
        // stations through. The expected ids are in the order of the built-in list.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("ids");

        const QStringList thessaloniki { u"metropolis"_s, u"radio-thes"_s };
        // This row and the next two reach the same two stations from Greek small letters, Latin
        // letters and Greek capitals, so the folding must bring all three to the same key.
        QTest::newRow("θεσ") << u"θεσ"_s << 0 << thessaloniki;
        QTest::newRow("thes") << u"thes"_s << 0 << thessaloniki;
        QTest::newRow("ΘΕΣ in capitals") << u"ΘΕΣ"_s << 0 << thessaloniki;
        // Decimal comma and point have to be equal in a search, since frequencies are written both
        // ways.
        QTest::newRow("99,5") << u"99,5"_s << 0 << QStringList { u"kriti"_s };
        QTest::newRow("99.5") << u"99.5"_s << 0 << QStringList { u"kriti"_s };
        QTest::newRow("city in Latin letters") << u"athina"_s << 1 << QStringList { u"ert-proto"_s };
        QTest::newRow("Περιφέρεια") << QString() << 11 << QStringList { u"best"_s, u"kriti"_s };
        QTest::newRow("Θεσσαλονίκη chip") << QString() << 10 << thessaloniki;
        QTest::newRow("punctuation only filters by category")
            << u"!!"_s << 4 << QStringList { u"lampsi"_s, u"kriti"_s };
        // The Λαϊκά chip at index 4 finds two stations, but the typed word finds none, because
        // genres count for chips and not for the search text.
        QTest::newRow("genres are not searched") << u"laika"_s << 0 << QStringList {};
        // Both conditions have to hold. The chip alone gives metropolis and radio-thes, and the
        // query then drops metropolis.
        QTest::newRow("query and chip together") << u"radio"_s << 10 << QStringList { u"radio-thes"_s };
        // A chip that matches nothing leaves an empty list; it does not fall back to showing all
        // stations.
        QTest::newRow("World chip") << QString() << 9 << QStringList {};
    }

    void filtering()
    {
        QFETCH(QString, query);
        QFETCH(int, category);
        QFETCH(QStringList, ids);
        Rig rig;
        StationsController &c = rig.make();
        rig.load();
        c.setQuery(query);
        c.setCategoryIndex(category);
        QCOMPARE(idsOf(c.curated()), ids);
        // The query is given back as it was typed, not in its folded form, so a text field bound
        // to it keeps the user's spelling.
        QCOMPARE(c.query(), query);
        QCOMPARE(c.categoryIndex(), category);
        QCOMPARE(c.category().label(), StationsController::categories().at(category).label());
        checkModelsMatch(rig);
    }

    void categoryTable()
    {
        // The order is part of what is tested: the selected chip is kept as an index, and
        // filtering_data() names chips by number.
        QStringList labels;
        for (const StationCategory &category : StationsController::categories())
            labels.append(category.label());
        QCOMPARE(labels,
            (QStringList { u"Όλα"_s, u"Ειδήσεις"_s, u"Αθλητικά"_s, u"Ελληνικά"_s, u"Λαϊκά"_s, u"Pop"_s,
                u"Rock"_s, u"Dance"_s, u"Jazz & Κλασική"_s, u"World"_s, u"Θεσσαλονίκη"_s, u"Περιφέρεια"_s }));
        // A station with a genre but no city. It belongs to World, and the two place chips must
        // both refuse it: an unknown city is not taken for a place in the regions.
        const Station noCity(u"x"_s, u"X"_s, u"u"_s, { .genres = { u"world"_s } });
        QVERIFY(StationsController::categories().at(9).matches(noCity));
        QVERIFY(!StationsController::categories().at(10).matches(noCity));
        QVERIFY(!StationsController::categories().at(11).matches(noCity));
    }

    void eachChangeTellsOnlyItsProperty()
    {
        // The card size must not make the catalogue re-filter its lists, and a keystroke must not
        // touch the favorites or the other properties.
        Rig rig;
        StationsController &c = rig.make();
        FavoritesController &f = *rig.favorites;
        rig.load();
        // Done before the spies exist, so this change is not among those counted.
        f.setFavorites({ station(u"A"_s) });
        // Every notify signal of both controllers, by name, and every row change of the lists.
        QHash<QByteArray, std::shared_ptr<QSignalSpy>> spies;
        for (QObject *object : { static_cast<QObject *>(&c), static_cast<QObject *>(&f) }) {
            const QMetaObject *meta = object->metaObject();
            // Starting at propertyOffset() leaves out the properties inherited from the base
            // class, such as objectName.
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
                const QMetaMethod signal = meta->property(i).notifySignal();
                // Several properties may share one notify signal, and such a signal needs only one
                // spy. The spies are held by shared pointer because a QSignalSpy cannot be copied
                // into the hash.
                if (signal.isValid() && !spies.contains(signal.name()))
                    spies.insert(signal.name(), std::make_shared<QSignalSpy>(object, signal));
            }
        }
        // Removed rows show that the curated list was filtered again: a narrower query takes rows
        // out of the full list.
        QSignalSpy curatedRows(c.curatedModel(), &QAbstractItemModel::rowsRemoved);
        // Returns the names of the signals sent since the last call and clears the spies, so each
        // step is judged alone. It tells whether a signal was sent, not how often.
        const auto told = [&] {
            QStringList names;
            for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
                if (!it.value()->isEmpty())
                    names.append(QString::fromLatin1(it.key()));
                it.value()->clear();
            }
            // The order of a QHash is not defined, so the names are sorted before they are
            // compared with a fixed list.
            names.sort();
            return names;
        };

        f.setCompactFavorites(true);
        QCOMPARE(told(), QStringList { u"compactFavoritesChanged"_s });
        c.setQuery(u"sfe"_s);
        QCOMPARE(told(), QStringList { u"queryChanged"_s });
        QVERIFY(!curatedRows.isEmpty());
        curatedRows.clear();
        f.toggleFavorite(station(u"B"_s));
        QCOMPARE(told(), QStringList { u"favoritesChanged"_s });
        f.setCompactFavorites(false);
        QCOMPARE(told(), QStringList { u"compactFavoritesChanged"_s });
        // Covers both steps since the spy was cleared: neither the toggled favorite nor the card
        // size took a row out of the curated list.
        QCOMPARE(curatedRows.size(), 0);
        c.setCategoryIndex(3);
        QCOMPARE(told(), QStringList { u"categoryChanged"_s });
        // Turning the switch on also starts the directory load, so the loading state is told in
        // the same call. The number of extra stations follows once the list has arrived.
        c.setShowAll(true);
        QCOMPARE(told(), (QStringList { u"loadStateChanged"_s, u"showAllChanged"_s }));
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Loaded);
        QCOMPARE(told(), (QStringList { u"extraCountChanged"_s, u"loadStateChanged"_s }));
    }

    void notificationsPerOperation()
    {
        Rig rig;
        StationsController &c = rig.make();
        FavoritesController &f = *rig.favorites;
        rig.load();
        f.setFavorites({ station(u"A"_s), station(u"B"_s) });
        QSignalSpy changed(&c, &StationsController::changed);
        QSignalSpy favoritesChanged(&f, &FavoritesController::changed);
        // Adds up the general changed() signals of both controllers and resets them. An operation
        // that wrongly notified through the other controller as well would give 2 instead of 1.
        const auto count = [&] {
            const int n = int(changed.size() + favoritesChanged.size());
            changed.clear();
            favoritesChanged.clear();
            return n;
        };

        c.setQuery(u"sfe"_s);
        QCOMPARE(count(), 1);
        c.setQuery(u"sfe"_s); // the same text pasted again
        QCOMPARE(count(), 0);
        c.setCategoryIndex(5);
        QCOMPARE(count(), 1);
        // Unlike a repeated query, picking the same chip again does notify.
        c.setCategoryIndex(5); // the selected chip picked again
        QCOMPARE(count(), 1);
        // There are twelve chips, so 11 is the last valid index and 12 is ignored without a
        // signal.
        c.setCategoryIndex(12); // no such chip
        QCOMPARE(count(), 0);
        c.setShowAll(false);
        QCOMPARE(count(), 0);
        f.setCompactFavorites(true);
        QCOMPARE(count(), 1);
        f.setCompactFavorites(true);
        QCOMPARE(count(), 0);
        QVERIFY(rig.store.compactFavorites());
        // Removing a station that is not a favorite returns -1 and neither changes nor notifies.
        QCOMPARE(f.removeFavorite(station(u"Z"_s)), -1);
        QCOMPARE(count(), 0);
        // A is still a favorite, so restoring it must not add it a second time.
        f.restoreFavorite(station(u"A"_s), 0);
        QCOMPARE(count(), 0);
        f.reorderFavorite(1, 1);
        QCOMPARE(count(), 0);
        f.toggleFavorite(station(u"C"_s));
        QCOMPARE(count(), 1);
        // C was appended after A and B, so it is removed from index 2, and that index is the
        // return value.
        QCOMPARE(f.removeFavorite(station(u"C"_s)), 2);
        QCOMPARE(count(), 1);
        checkModelsMatch(rig);
    }

    void offlineSwitchOnOffOn()
    {
        Rig rig;
        // The directory answers with a server error from the start, so each load in this test ends
        // in the error state.
        rig.mirror.setAnswer(stationsPath, Answer::withStatus(503));
        StationsController &c = rig.make();
        rig.load();
        QSignalSpy changed(&c, &StationsController::changed);

        c.setShowAll(true);
        QCOMPARE(changed.size(), 2); // the switch, then entering loading
        QCOMPARE(c.loadState(), StationsController::LoadState::Loading);
        QVERIFY(rig.store.showAllStations());
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Error);
        QCOMPARE(changed.size(), 3);

        // Switching off sends one signal and leaves the error state as it is; only a new load
        // moves it on.
        c.setShowAll(false);
        QCOMPARE(changed.size(), 4);
        QCOMPARE(c.loadState(), StationsController::LoadState::Error);
        QVERIFY(!rig.store.showAllStations());

        c.setShowAll(true); // error is not loaded: the load runs again
        QCOMPARE(c.loadState(), StationsController::LoadState::Loading);
        // Two more signals on top of four: the switch itself and the change to loading.
        QCOMPARE(changed.size(), 6);
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Error);
        QCOMPARE(changed.size(), 7);
        // One request for each of the two loads, so a failed load is not repeated on its own.
        QCOMPARE(rig.mirror.requestCount(stationsPath.toLatin1()), 2);
        QCOMPARE(c.extraCount(), 0);
        QVERIFY(c.extra().isEmpty());
    }

    void switchBackOnShowsTheLoadedListAtOnce()
    {
        Rig rig;
        StationsController &c = rig.make();
        rig.load();
        c.setShowAll(true);
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Loaded);
        // Twelve stations in the directory minus the two already in the curated list leaves ten.
        QCOMPARE(c.extraCount(), extraInFixture);
        QCOMPARE(c.extra().size(), extraInFixture);
        QVERIFY(!namesOf(c.extra()).contains(u"ERT First Programme"_s));
        QVERIFY(!namesOf(c.extra()).contains(u"Sfera 102.2"_s));
        QCOMPARE(namesOf(c.extra()).first(), u"Kosmos 93,6"_s); // directory order, most clicked first
        checkModelsMatch(rig);

        c.setShowAll(false);
        // Switching off hides the extra stations but keeps them, which is why the count below
        // stays at ten while the shown list is empty.
        QVERIFY(c.extra().isEmpty());
        QCOMPARE(c.extraCount(), extraInFixture);
        QCOMPARE(c.extraModel()->count(), 0);

        QSignalSpy changed(&c, &StationsController::changed);
        c.setShowAll(true);
        // One signal for the switch and none for loading, since the list is already there. The
        // request count below confirms that the directory was not asked again.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(c.extra().size(), extraInFixture);
        QCOMPARE(c.loadState(), StationsController::LoadState::Loaded);
        QCOMPARE(rig.mirror.requestCount(stationsPath.toLatin1()), 1);

        c.setQuery(u"93.6"_s);
        QCOMPARE(namesOf(c.extra()), QStringList { u"Kosmos 93,6"_s });
        checkModelsMatch(rig);
    }

    void loadAllGuards()
    {
        Rig rig;
        Answer slow = Answer::ok(readFixture(u"radio_browser/stations_gr.json"_s));
        // The delay keeps the first load under way while the second call is made; with a quick
        // answer the test could miss the case it is about.
        slow.delay = 200ms;
        rig.mirror.setAnswer(stationsPath, slow);
        StationsController &c = rig.make();
        rig.load();
        QSignalSpy changed(&c, &StationsController::changed);

        c.requestLoadAll();
        c.requestLoadAll(true); // while loading: ignored
        QCOMPARE(changed.size(), 1);
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Loaded);
        QCOMPARE(changed.size(), 2);
        // Without the refresh argument a loaded list is enough, so this ends at once with no
        // signal and no request.
        QVERIFY(wait(c.loadAll()).ok()); // loaded, no refresh: nothing
        QCOMPARE(changed.size(), 2);
        QCOMPARE(rig.mirror.requestCount(stationsPath.toLatin1()), 1);

        // A failed refresh keeps the lists it had.
        rig.mirror.setAnswer(stationsPath, Answer::withStatus(500));
        // The call itself succeeds even though the server answered 500: the failure is told
        // through the load state. Two signals are added, loading and then error, which makes four.
        QVERIFY(wait(c.loadAll(true)).ok());
        QCOMPARE(changed.size(), 4);
        QCOMPARE(c.loadState(), StationsController::LoadState::Error);
        QCOMPARE(c.extraCount(), extraInFixture);
    }

    void curatedRefreshAfterTheDirectory()
    {
        // The web copy arrives after the directory list and adds a station the directory also
        // has (same stream): it leaves the extra list.
        Rig rig;
        // With the switch stored as on, loading the curated list also sets off the directory load.
        rig.prefs.settings()->setValue(u"showAllStations"_s, true);
        const QByteArray builtIn = readFixture(u"curated/catalogue.json"_s);
        // The built-in list goes through the repository's own decoder, so the web copy built from
        // it differs by just the one station added below.
        QList<Station> web = CuratedRepository::decode(QString::fromUtf8(builtIn));
        web.append(Station(u"hifi"_s, u"Hi-Fi Jazz"_s, u"https://hifi.example.gr/live"_s,
            { .city = u"Θεσσαλονίκη"_s, .genres = { u"classical"_s } }));
        Answer late = Answer::ok(curatedJson(web));
        // Long enough for the directory list to be loaded and checked first. If the web copy came
        // earlier, the station would never appear among the extra ones.
        late.delay = 500ms;
        rig.web.setAnswer(curatedPath, late);
        StationsController &c = rig.make();

        QVERIFY(wait(c.loadCurated()).ok());
        QCOMPARE(c.curated().size(), 8);
        QTRY_COMPARE(c.loadState(), StationsController::LoadState::Loaded);
        QVERIFY(namesOf(c.extra()).contains(u"Hi-Fi Jazz"_s));
        QCOMPARE(c.curated().size(), 8); // the web copy is still on its way

        QTRY_COMPARE(c.curated().size(), 9);
        QVERIFY(!namesOf(c.extra()).contains(u"Hi-Fi Jazz"_s));
        // The station moved from one list to the other: the curated list grows from 8 to 9 and the
        // extra list shrinks from 10 to 9.
        QCOMPARE(c.extraCount(), extraInFixture - 1);
        // The served text is stored unchanged, not written out anew from the decoded stations.
        QCOMPARE(rig.store.curatedStations(), QString::fromUtf8(curatedJson(web)));
        checkModelsMatch(rig);
        rig.settle(1);
    }

    void copyPrecedence_data()
    {
        QTest::addColumn<QByteArray>("cached");  // empty: none
        QTest::addColumn<QByteArray>("webCopy"); // empty: 404
        QTest::addColumn<QStringList>("shownAtStart");
        QTest::addColumn<QStringList>("shownAfterRefresh");
        QTest::addColumn<bool>("cacheWritten");

        const QList<Station> two { station(u"a"_s), station(u"b"_s) };
        const QList<Station> three { station(u"a"_s), station(u"b"_s), station(u"c"_s) };
        const QStringList builtIn { u"best"_s, u"ert-proto"_s, u"lampsi"_s, u"metropolis"_s, u"kriti"_s,
            u"radio-thes"_s, u"sfera"_s, u"web-jazz"_s };
        const QByteArray cachedTwo = curatedJson(two);

        QTest::newRow("cached copy over the built-in list")
            << cachedTwo << QByteArray() << QStringList { u"a"_s, u"b"_s } << QStringList { u"a"_s, u"b"_s }
            << false;
        // The id is a number where a text is needed, so the whole cached copy is turned down and
        // the built-in list is shown. The broken text stays stored, since no web copy replaces it.
        QTest::newRow("broken cached copy: built-in list")
            << QByteArray("[{\"id\":1}]") << QByteArray() << builtIn << builtIn << false;
        QTest::newRow("web copy equal to the cached text: nothing")
            << cachedTwo << cachedTwo << QStringList { u"a"_s, u"b"_s } << QStringList { u"a"_s, u"b"_s }
            << false;
        // The copies are compared as text, not as stations. The added line break and blanks make
        // it a different copy, so it is stored and notified although the ids stay the same.
        QTest::newRow("web copy differing only in blanks: applied and stored")
            << cachedTwo << cachedTwo + "\n  " << QStringList { u"a"_s, u"b"_s }
            << QStringList { u"a"_s, u"b"_s } << true;
        QTest::newRow("new web copy: applied and stored")
            << cachedTwo << curatedJson(three) << QStringList { u"a"_s, u"b"_s }
            << QStringList { u"a"_s, u"b"_s, u"c"_s } << true;
        // An empty list is valid JSON but would leave the user with no stations, so the cached
        // copy stays in place.
        QTest::newRow("web copy [] refused")
            << cachedTwo << QByteArray("[]") << QStringList { u"a"_s, u"b"_s }
            << QStringList { u"a"_s, u"b"_s } << false;
        QTest::newRow("web copy not a list refused")
            << QByteArray() << QByteArray("{\"a\":1}") << builtIn << builtIn << false;
    }

    void copyPrecedence()
    {
        QFETCH(QByteArray, cached);
        QFETCH(QByteArray, webCopy);
        QFETCH(QStringList, shownAtStart);
        QFETCH(QStringList, shownAfterRefresh);
        QFETCH(bool, cacheWritten);

        Rig rig;
        if (!cached.isEmpty()) {
            // Written straight into the store's file before the controller exists. The file object
            // ends with this block, which closes it and puts the text on disk before anything
            // reads it.
            QFile copy(rig.store.curatedFile());
            QVERIFY(copy.open(QIODevice::WriteOnly));
            QCOMPARE(copy.write(cached), cached.size());
        }
        Answer web = Answer::ok(webCopy);
        // Holds the refresh back so that the list shown at the start can be checked before the web
        // copy replaces it.
        web.delay = 300ms;
        if (!webCopy.isEmpty())
            rig.web.setAnswer(curatedPath, web);
        StationsController &c = rig.make();
        // Taken after the controllers are built, so only writes made by the loading itself can
        // change it.
        const auto stampBefore = rig.prefsStamp();
        QSignalSpy changed(&c, &StationsController::changed);

        QVERIFY(wait(c.loadCurated()).ok());
        QCOMPARE(idsOf(c.curated()), shownAtStart);
        QCOMPARE(changed.size(), 1);
        rig.settle(1);
        QCOMPARE(idsOf(c.curated()), shownAfterRefresh);
        // The first signal is for the list shown at the start. A second comes only with an
        // accepted web copy, even if the stations in it are the same.
        QCOMPARE(changed.size(), cacheWritten ? 2 : 1);
        // Three outcomes: the web text when it was accepted, otherwise the earlier cached text
        // untouched, or no value if there was none.
        const std::optional<QString> expectedCache = cacheWritten
            ? std::optional(QString::fromUtf8(webCopy))
            : (cached.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(cached)));
        QCOMPARE(rig.store.curatedStations(), expectedCache);
        if (!cacheWritten)
            QCOMPARE(rig.prefsStamp(), stampBefore);
    }

    void emptyBuiltInListWithoutCache()
    {
        Rig rig;
        // A list that reads correctly but holds no stations is no error: load() checks that the
        // result is ok, and the screen simply has nothing to show.
        StationsController &c = rig.make(u"empty.json"_s);
        rig.load();
        QVERIFY(c.curated().isEmpty());
        QCOMPARE(c.curatedModel()->count(), 0);
    }

    void builtInListFailurePassedOn()
    {
        Rig rig;
        StationsController &c = rig.make(u"no-such-file.json"_s);
        QVERIFY(!wait(c.loadCurated()).ok());
        // With neither a cached copy nor a readable built-in list the load fails before the
        // refresh starts, so the web server is never asked.
        QCOMPARE(rig.web.requests().size(), 0);
    }

    void favoritesShowTheCuratedRecordWithoutWritingIt()
    {
        Rig rig;
        // Has the id of a curated station but an old name and address, like a favorite saved
        // before the catalogue changed.
        const Station stale(u"ert-proto"_s, u"ΕΡΤ 1 (old)"_s, u"http://old.example/ert"_s);
        const Station custom = Station::custom(u"Δικό μου"_s, u"http://mine.example/s"_s);
        rig.store.saveFavorites({ custom, stale });
        rig.store.flush();
        // Read through reopened settings, so this is what the file holds and not what the store
        // has in memory.
        const QVariant storedBefore = rig.prefs.reopen()->value(u"favorites"_s);
        StationsController &c = rig.make();
        FavoritesController &f = *rig.favorites;
        // Before the curated list is loaded there is nothing to match against, so the favorite is
        // shown as it was saved.
        QCOMPARE(f.favorites().at(1).name(), u"ΕΡΤ 1 (old)"_s);

        rig.load();
        QCOMPARE(idsOf(f.favorites()), (QStringList { custom.id(), u"ert-proto"_s }));
        QCOMPARE(f.favorites().at(1).name(), u"ΕΡΤ Πρώτο Πρόγραμμα"_s);
        QCOMPARE(f.favorites().at(1).streamUrl(), u"https://radiostreaming.ert.gr/ert-proto"_s);
        QCOMPARE(f.favorites().at(0).name(), u"Δικό μου"_s);
        rig.store.flush();
        // The fresher record is for display only. Loading the catalogue must not rewrite what the
        // user saved.
        QCOMPARE(rig.prefs.reopen()->value(u"favorites"_s), storedBefore);
        // latest() finds the curated record by id. A station the catalogue does not know comes
        // back as it was given.
        QCOMPARE(c.latest(stale).name(), u"ΕΡΤ Πρώτο Πρόγραμμα"_s);
        QCOMPARE(c.latest(custom).name(), u"Δικό μου"_s);
        checkModelsMatch(rig);
    }

    void toggleFavorite()
    {
        Rig rig;
        rig.make();
        FavoritesController &f = *rig.favorites;
        f.setFavorites({ station(u"A"_s) });
        f.toggleFavorite(station(u"B"_s));
        // A new favorite goes to the end of the list, and the next check shows that the store
        // already has it without a flush.
        QCOMPARE(idsOf(f.favorites()), (QStringList { u"A"_s, u"B"_s }));
        QCOMPARE(idsOf(rig.store.loadFavorites()), (QStringList { u"A"_s, u"B"_s }));
        QVERIFY(f.isFavorite(station(u"B"_s)));
        f.toggleFavorite(station(u"B"_s));
        QCOMPARE(idsOf(f.favorites()), QStringList { u"A"_s });
        QCOMPARE(idsOf(rig.store.loadFavorites()), QStringList { u"A"_s });
        QVERIFY(!f.isFavorite(station(u"B"_s)));
        checkModelsMatch(rig);
    }

    void removeAndRestore_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("removedFirst");
        QTest::addColumn<QString>("removedMeanwhile");
        QTest::addColumn<int>("restoreAt");
        QTest::addColumn<QStringList>("end");

        const QStringList abcde { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s };
        // Removing C from A B C D E leaves A B D E, and removing E leaves A B D. Restoring C at 2
        // puts it between B and D again.
        QTest::newRow("position still inside")
            << abcde << u"C"_s << u"E"_s << 2 << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
        // After C and A are gone only B is left, so position 2 lies beyond the end and C goes in
        // at 1, right after B.
        QTest::newRow("list shorter: at the end") << QStringList { u"A"_s, u"B"_s, u"C"_s } << u"C"_s
                                                  << u"A"_s << 2 << QStringList { u"B"_s, u"C"_s };
        QTest::newRow("beyond the end clamps")
            << abcde << u"B"_s << QString() << 99 << QStringList { u"A"_s, u"C"_s, u"D"_s, u"E"_s, u"B"_s };
        QTest::newRow("negative clamps to the start")
            << abcde << u"D"_s << QString() << -3 << QStringList { u"D"_s, u"A"_s, u"B"_s, u"C"_s, u"E"_s };
    }

    void removeAndRestore()
    {
        QFETCH(QStringList, start);
        QFETCH(QString, removedFirst);
        QFETCH(QString, removedMeanwhile);
        QFETCH(int, restoreAt);
        QFETCH(QStringList, end);

        Rig rig;
        rig.make();
        FavoritesController &f = *rig.favorites;
        QList<Station> favorites;
        for (const QString &id : start)
            favorites.append(station(id));
        f.setFavorites(favorites);
        // The return value is the place the station was removed from, which is what an undo later
        // passes to restoreFavorite().
        QCOMPARE(f.removeFavorite(station(removedFirst)), start.indexOf(removedFirst));
        if (!removedMeanwhile.isEmpty())
            QVERIFY(f.removeFavorite(station(removedMeanwhile)) >= 0);
        f.restoreFavorite(station(removedFirst), restoreAt);
        QCOMPARE(idsOf(f.favorites()), end);
        QCOMPARE(idsOf(rig.store.loadFavorites()), end);
        checkModelsMatch(rig);
    }

    void reorder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("end");
        // The target is the position the station has afterwards. A is taken out, leaving B C D,
        // and put in at index 2, giving B C A D. QAbstractItemModel's own row moves would name 3
        // as the destination here.
        QTest::newRow("0 to 2") << 0 << 2 << QStringList { u"B"_s, u"C"_s, u"A"_s, u"D"_s };
        QTest::newRow("3 to 0") << 3 << 0 << QStringList { u"D"_s, u"A"_s, u"B"_s, u"C"_s };
        QTest::newRow("to the last place") << 1 << 3 << QStringList { u"A"_s, u"C"_s, u"D"_s, u"B"_s };
        // With four stations the last index is 3, so 4 is outside. Unlike restoring, reordering
        // does not clamp: an index out of range leaves the list alone.
        QTest::newRow("from outside") << 4 << 0 << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
        QTest::newRow("to outside") << 0 << 4 << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
        QTest::newRow("negative") << -1 << 2 << QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s };
    }

    void reorder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, end);
        Rig rig;
        rig.make();
        FavoritesController &f = *rig.favorites;
        f.setFavorites({ station(u"A"_s), station(u"B"_s), station(u"C"_s), station(u"D"_s) });
        QSignalSpy changed(&f, &FavoritesController::changed);
        QSignalSpy moved(f.favoritesModel(), &QAbstractItemModel::rowsMoved);
        f.reorderFavorite(from, to);
        QCOMPARE(idsOf(f.favorites()), end);
        QCOMPARE(idsOf(rig.store.loadFavorites()), end);
        // Worked out from the two ends of the expected list, which is enough for these rows
        // because each real move changes the first or the last station. A new row that only swaps
        // B and C would be taken for no move.
        const bool didMove = end.first() != u"A"_s || end.last() != u"D"_s;
        QCOMPARE(changed.size(), didMove ? 1 : 0);
        QCOMPARE(moved.size(), didMove ? 1 : 0); // the grid sees a move, not a rebuilt list
        checkModelsMatch(rig);
    }

    void importsAndUndo()
    {
        Rig rig;
        StationsController &c = rig.make();
        FavoritesController &f = *rig.favorites;
        rig.load();
        const Station mine = Station::custom(u"Δικό μου"_s, u"http://mine.example/s"_s);
        // Only the id of the given station matters here: latest() swaps this stub for the full
        // curated record.
        const Station sfera = c.latest(Station(u"sfera"_s, u"Sfera"_s, u"x"_s));
        f.setFavorites({ mine, sfera });

        // From another device: the same custom stream under another custom id, a repeat, and
        // two new stations.
        const Station mineElsewhere = Station::custom(u"Ο σταθμός μου"_s, u"http://mine.example/s"_s);
        const Station other = Station::custom(u"Άλλος"_s, u"http://other.example/s"_s);
        const Station kriti = c.latest(Station(u"kriti"_s, u"K"_s, u"x"_s));
        // Five stations of which two are new: the first is known by its stream address, sfera by
        // its id, and the second "other" repeats one earlier in the same list.
        const QList<Station> incoming { mineElsewhere, sfera, other, kriti, other };
        QCOMPARE(idsOf(f.newFavorites(incoming)), (QStringList { other.id(), u"kriti"_s }));
        QCOMPARE(idsOf(f.favorites()), (QStringList { mine.id(), u"sfera"_s })); // unchanged

        // The new stations are added after the existing ones in the order they came in, and the
        // user's own name and id for the shared stream are kept.
        f.addFavorites(incoming);
        const QStringList added { mine.id(), u"sfera"_s, other.id(), u"kriti"_s };
        QCOMPARE(idsOf(f.favorites()), added);
        QCOMPARE(idsOf(rig.store.loadFavorites()), added);

        QSignalSpy changed(&f, &FavoritesController::changed);
        // Replacing does not look at the old list, so the other device's custom station comes in
        // under its own id. The repeated kriti is dropped. The old list is returned so that the
        // caller can undo.
        const QList<Station> previous = f.replaceFavorites({ kriti, other, kriti, mineElsewhere });
        QCOMPARE(idsOf(f.favorites()), (QStringList { u"kriti"_s, other.id(), mineElsewhere.id() }));
        QCOMPARE(idsOf(previous), added);
        f.setFavorites(previous);
        // One signal for the replacement and one for the undo, however many stations each of them
        // changed.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(idsOf(f.favorites()), added);
        QCOMPARE(idsOf(rig.store.loadFavorites()), added);
        // Compares whole records, since equal ids would not show a lost name, city or genre after
        // the undo.
        for (qsizetype i = 0; i < previous.size(); ++i)
            QCOMPARE(f.favorites().at(i).toJson().dump(), previous.at(i).toJson().dump());
        checkModelsMatch(rig);
    }

    void updateCustom()
    {
        Rig rig;
        rig.make();
        FavoritesController &f = *rig.favorites;
        const Station mine = Station::custom(u"Δικό μου"_s, u"http://mine.example/s"_s);
        f.setFavorites({ station(u"A"_s), mine });
        // Passing the existing id makes this an edit of the same station, so its place in the list
        // stays while the name and the address change.
        f.updateCustom(Station::custom(u"Μετονομασμένο"_s, u"http://mine.example/t"_s, mine.id()));
        QCOMPARE(f.favorites().at(1).name(), u"Μετονομασμένο"_s);
        QCOMPARE(f.favorites().at(1).streamUrl(), u"http://mine.example/t"_s);
        QCOMPARE(rig.store.loadFavorites().at(1).name(), u"Μετονομασμένο"_s);

        // A station no longer among the favorites: the list stays, but is written and notified.
        rig.store.flush();
        // With the file gone, only a new write can bring it back. That is how the last check
        // proves that the unchanged list was written again.
        QVERIFY(QFile::remove(rig.prefs.path()));
        QSignalSpy changed(&f, &FavoritesController::changed);
        f.updateCustom(Station::custom(u"Gone"_s, u"http://gone/s"_s));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(idsOf(f.favorites()), (QStringList { u"A"_s, mine.id() }));
        QCOMPARE(idsOf(rig.store.loadFavorites()), (QStringList { u"A"_s, mine.id() }));
        rig.store.flush();
        // A second store on reopened settings reads from the disk, so the first store's memory
        // cannot hide a write that never happened.
        QCOMPARE(
            idsOf(LocalStore(rig.prefs.reopen().get()).loadFavorites()), (QStringList { u"A"_s, mine.id() }));
    }

    void qrReferences_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("missing");
        // Three references are looked up. The curated one and the directory one are found, which
        // leaves the unknown id as the single missing station.
        QTest::newRow("online") << true << QStringList { u"Ράδιο Κρήτη"_s, u"Kosmos 93,6"_s } << 1;
        // Without the directory its station cannot be found either, so two are missing, yet the
        // call still succeeds with what the curated list could give.
        QTest::newRow("offline") << false << QStringList { u"Ράδιο Κρήτη"_s } << 2;
    }

    void qrReferences()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, names);
        QFETCH(int, missing);
        Rig rig;
        if (!online)
            rig.mirror.setAnswer(stationsPath, Answer::drop());
        StationsController &c = rig.make();
        FavoritesController &f = *rig.favorites;
        rig.load();
        f.setFavorites({ station(u"A"_s) });
        QSignalSpy changed(&c, &StationsController::changed);
        QSignalSpy favoritesChanged(&f, &FavoritesController::changed);

        // The reference needs the directory's own id. The check below keeps a renamed fixture
        // station from passing as a mere missing reference.
        const QString kosmos = directoryIdOf(u"Kosmos 93,6"_s);
        QVERIFY(!kosmos.isEmpty());
        const auto result = wait(f.resolveQr(
            { QrRef::station(u"kriti"_s), QrRef::station(kosmos), QrRef::station(u"rb:no-such-station"_s) }));
        QVERIFY(result.ok());
        QCOMPARE(namesOf(result.value->stations()), names);
        QCOMPARE(result.value->missing(), missing);
        // The directory was asked once for both ids, and nothing of the controller changed.
        QVERIFY(rig.mirror.requestCount(stationsPath.toLatin1()) >= 1);
        // Each directory lookup begins with a question to the discovery server, so one request
        // here means that both ids were resolved by a single lookup.
        QCOMPARE(rig.discovery.requests().size(), 1);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(favoritesChanged.size(), 0);
        // The lookup uses the directory without loading the extra list, so neither the load state
        // nor the count moves.
        QCOMPARE(c.loadState(), StationsController::LoadState::Idle);
        QCOMPARE(c.extraCount(), 0);
        QCOMPARE(idsOf(f.favorites()), QStringList { u"A"_s });
    }

    void qrCuratedOnlyAsksNoDirectory()
    {
        Rig rig;
        rig.make();
        FavoritesController &f = *rig.favorites;
        rig.load();
        // The answer follows the order of the references, not that of the catalogue, where lampsi
        // comes before sfera.
        const auto result = wait(f.resolveQr({ QrRef::station(u"sfera"_s), QrRef::station(u"lampsi"_s) }));
        QCOMPARE(idsOf(result.value->stations()), (QStringList { u"sfera"_s, u"lampsi"_s }));
        QCOMPARE(result.value->missing(), 0);
        QCOMPARE(rig.discovery.requests().size(), 0);
        QCOMPARE(rig.mirror.requests().size(), 0);
    }

    void qrCustomReferences()
    {
        Rig rig;
        rig.make();
        FavoritesController &f = *rig.favorites;
        // The first reference carries a name and an address, which is enough to build a station.
        // The second has a name alone and is counted as missing.
        const QList<QrRef> refs { QrRef::custom(u"Δικό του"_s, u"http://his.example/s"_s),
            QrRef(std::nullopt, u"No address"_s, std::nullopt) };
        // Resolved twice because each time a custom station is made it must get a new id, even for
        // the same name and address.
        const auto first = wait(f.resolveQr(refs));
        const auto second = wait(f.resolveQr(refs));
        QCOMPARE(first.value->stations().size(), 1);
        QCOMPARE(first.value->missing(), 1);
        const Station made = first.value->stations().first();
        QVERIFY(made.isCustom());
        QVERIFY(made.id().startsWith(u"custom:"_s));
        QCOMPARE(made.name(), u"Δικό του"_s);
        QCOMPARE(made.streamUrl(), u"http://his.example/s"_s);
        QVERIFY(second.value->stations().first().id() != made.id());
    }

    void controllerMayGoWhileLoading()
    {
        Rig rig;
        // Set before make(), which copies it. The short limit ends the unanswered request soon
        // after the controller is gone.
        rig.timeLimit = 300ms;
        rig.mirror.setAnswer(stationsPath, Answer::never());
        StationsController &c = rig.make();
        rig.load();
        c.setShowAll(true);
        // The request must have reached the mirror before the controller is destroyed, or the test
        // would not cover a load under way.
        QTRY_COMPARE(rig.mirror.requests().size(), 1);
        rig.controller.reset();
        // The request ends at its time limit, which closes its connection, and must find nothing
        // to write into.
        QTRY_COMPARE(rig.mirror.openConnections(), 0);
    }
};

// Provides a main() with an event loop but no GUI, which the network and the timed waits need. The
// .moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestStationsController)
#include "tst_stations_controller.moc"
