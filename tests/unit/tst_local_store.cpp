#include "data/local_store.h"
#include "temp_settings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// JSON written with single quotes in tests, for readability.
QString q(QString text)
{
    return text.replace(u'\'', u'"');
}
} // namespace
using brizolet::LocalStore;
using brizolet::Station;
using brizolet::ThemeMode;
using brizolet::test::TempSettings;

namespace {

Station favorite(int i)
{
    return Station(u"st-%1"_s.arg(i), u"Σταθμός %1 «ελληνικά»"_s.arg(i), u"http://s/%1"_s.arg(i),
        { .city = u"Αθήνα"_s, .genres = { u"news"_s } });
}

QList<Station> favorites(int count, int offset = 0)
{
    QList<Station> list;
    for (int i = 0; i < count; ++i)
        list.append(favorite(offset + i));
    return list;
}

QStringList ids(const QList<Station> &stations)
{
    QStringList result;
    for (const auto &s : stations)
        result.append(s.id());
    return result;
}

// Child process modes, selected by environment: the parent kills the child with SIGKILL.
int childMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QSettings settings(qEnvironmentVariable("STORE_CHILD_FILE"), QSettings::IniFormat);
    LocalStore store(&settings);
    const QString mode = qEnvironmentVariable("STORE_CHILD_MODE");
    if (mode == u"once"_s) {
        store.saveFavorites(favorites(3));
        // Queued behind the store's own write: once this prints, the change has been handed to the disk.
        QTimer::singleShot(0, [] {
            std::puts("saved");
            std::fflush(stdout);
        });
    } else {
        // Rewrites large lists as fast as it can, alternating between two contents.
        auto *timer = new QTimer(&app);
        QObject::connect(timer, &QTimer::timeout, [&store, round = 0]() mutable {
            store.saveFavorites(++round % 2 ? favorites(400) : favorites(250, 1000));
            if (round == 3) {
                std::puts("writing");
                std::fflush(stdout);
            }
        });
        timer->start(0);
    }
    return QCoreApplication::exec();
}

// Runs this test program again as a writer child in the given mode over the given file.
bool startChild(QProcess &child, const QString &mode, const QString &file)
{
    child.setProgram(QCoreApplication::applicationFilePath());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"STORE_CHILD_MODE"_s, mode);
    env.insert(u"STORE_CHILD_FILE"_s, file);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    return child.waitForStarted();
}

bool waitForLine(QProcess &child, const QByteArray &line)
{
    QByteArray output;
    while (!output.contains(line)) {
        if (!child.waitForReadyRead(20000))
            return false;
        output += child.readAllStandardOutput();
    }
    return true;
}

} // namespace

class TestLocalStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultsWhenEmpty()
    {
        TempSettings temp;
        LocalStore store(temp.settings());
        QVERIFY(store.loadFavorites().isEmpty());
        QVERIFY(!store.loadLastStation());
        QVERIFY(!store.curatedStations());
        QCOMPARE(store.showAllStations(), false);
        QCOMPARE(store.compactFavorites(), false);
        QCOMPARE(store.volume(), 1.0);
        QCOMPARE(store.themeMode(), ThemeMode::system);
        QVERIFY(!store.themeSeed());
        QCOMPARE(store.themeGradient(), true);
    }

    void roundTripsEveryKeyThroughTheFile()
    {
        TempSettings temp;
        {
            LocalStore store(temp.settings());
            store.saveFavorites(favorites(3));
            store.saveLastStation(Station::custom(u"Δικό μου, \"με\" εισαγωγικά"_s, u"http://x/y?a=1,2"_s));
            store.setShowAllStations(true);
            store.setCompactFavorites(true);
            store.setVolume(0.35);
            store.setThemeMode(ThemeMode::dark);
            store.setThemeSeed(0xFF0D5EAFu);
            store.setThemeGradient(false);
            auto write = store.setCuratedStations(u"[{\"id\":\"a\"}]\n"_s);
            QVERIFY(write.isReady());
            QTRY_VERIFY(QFile::exists(temp.path()));
        }
        auto reopened = temp.reopen();
        LocalStore store(reopened.get());
        QCOMPARE(ids(store.loadFavorites()), ids(favorites(3)));
        QCOMPARE(store.loadFavorites().at(1).name(), favorite(1).name());
        QCOMPARE(store.loadLastStation()->name(), u"Δικό μου, \"με\" εισαγωγικά"_s);
        QCOMPARE(store.loadLastStation()->streamUrl(), u"http://x/y?a=1,2"_s);
        QCOMPARE(*store.curatedStations(), u"[{\"id\":\"a\"}]\n"_s);
        QCOMPARE(store.showAllStations(), true);
        QCOMPARE(store.compactFavorites(), true);
        QCOMPARE(store.volume(), 0.35);
        QCOMPARE(store.themeMode(), ThemeMode::dark);
        QCOMPARE(*store.themeSeed(), 0xFF0D5EAFu);
        QCOMPARE(store.themeGradient(), false);
    }

    void favoritesAreCompactJsonPerEntry()
    {
        TempSettings temp;
        LocalStore store(temp.settings());
        store.saveFavorites({ Station(u"a"_s, u"Α"_s, u"http://a"_s, { .frequency = u"99.5"_s }) });
        const QString expected = q(
            u"{'id':'a','name':'Α','streamUrl':'http://a','frequency':'99.5','genres':[],'source':'curated'}"_s);
        QCOMPARE(temp.settings()->value(u"favorites"_s).toStringList(), QStringList { expected });
    }

    void skipsMalformedFavoritesInOrder()
    {
        TempSettings temp;
        temp.settings()->setValue(u"favorites"_s,
            QStringList { QString::fromStdString(favorite(1).toJson().dump()), u"{not json"_s, u"[1,2]"_s,
                q(u"{'id':'x','name':'n'}"_s), QString::fromStdString(favorite(2).toJson().dump()) });
        LocalStore store(temp.settings());
        QCOMPARE(ids(store.loadFavorites()), (QStringList { u"st-1"_s, u"st-2"_s }));
    }

    void malformedValuesFallBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("lastStation not json") << u"lastStation"_s << QVariant(u"{oops"_s);
        QTest::newRow("lastStation without streamUrl")
            << u"lastStation"_s << QVariant(q(u"{'id':'a','name':'b'}"_s));
        QTest::newRow("themeMode capitalised") << u"themeMode"_s << QVariant(u"Dark"_s);
        QTest::newRow("themeMode unknown") << u"themeMode"_s << QVariant(u"sepia"_s);
        QTest::newRow("volume text") << u"volume"_s << QVariant(u"loud"_s);
        QTest::newRow("themeSeed text") << u"themeSeed"_s << QVariant(u"blue"_s);
        QTest::newRow("themeSeed too large") << u"themeSeed"_s << QVariant(u"99999999999"_s);
        QTest::newRow("showAllStations text") << u"showAllStations"_s << QVariant(u"maybe"_s);
        QTest::newRow("themeGradient text") << u"themeGradient"_s << QVariant(u"maybe"_s);
    }

    void malformedValuesFallBack()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        TempSettings temp;
        temp.settings()->setValue(key, value);
        temp.settings()->sync();
        auto reopened = temp.reopen();
        LocalStore store(reopened.get());
        QVERIFY(!store.loadLastStation());
        QCOMPARE(store.themeMode(), ThemeMode::system);
        QCOMPARE(store.volume(), 1.0);
        QVERIFY(!store.themeSeed());
        QCOMPARE(store.showAllStations(), false);
        QCOMPARE(store.themeGradient(), true);
    }

    void clearedSeedRemovesTheKey()
    {
        TempSettings temp;
        LocalStore store(temp.settings());
        store.setThemeSeed(0xFF112233u);
        store.flush();
        QVERIFY(temp.reopen()->contains(u"themeSeed"_s));
        store.setThemeSeed(std::nullopt);
        store.flush();
        QVERIFY(!temp.reopen()->contains(u"themeSeed"_s));
        QVERIFY(!store.themeSeed());
    }

    void emptyFavoritesKeepTheKey()
    {
        TempSettings temp;
        LocalStore store(temp.settings());
        store.saveFavorites(favorites(2));
        store.saveFavorites({});
        store.flush();
        auto reopened = temp.reopen();
        QVERIFY(reopened->contains(u"favorites"_s));
        QVERIFY(LocalStore(reopened.get()).loadFavorites().isEmpty());
    }

    void writesReachTheDiskWithoutBeingAwaited()
    {
        TempSettings temp;
        LocalStore store(temp.settings());
        store.setVolume(0.5);
        auto onDisk = [&temp] {
            QFile file(temp.path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(!onDisk().contains("volume")); // issued, not yet written: the caller did not wait
        QTRY_VERIFY(onDisk().contains("volume=0.5"));
    }

    void favoriteSurvivesSigkill()
    {
        TempSettings temp;
        QProcess child;
        QVERIFY(startChild(child, u"once"_s, temp.path()));
        QVERIFY(waitForLine(child, "saved"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        auto reopened = temp.reopen();
        QCOMPARE(ids(LocalStore(reopened.get()).loadFavorites()), ids(favorites(3)));
    }

    void killDuringWritesLeavesOldOrNewList()
    {
        TempSettings temp;
        const QStringList first = ids(favorites(400)), second = ids(favorites(250, 1000));
        for (int attempt = 0; attempt < 8; ++attempt) {
            QProcess child;
            QVERIFY(startChild(child, u"loop"_s, temp.path()));
            QVERIFY(waitForLine(child, "writing"));
            QTest::qWait(7 * attempt + 3); // land the kill at different points of a write
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            auto reopened = temp.reopen();
            QCOMPARE(reopened->status(), QSettings::NoError);
            const QStringList loaded = ids(LocalStore(reopened.get()).loadFavorites());
            QVERIFY2(loaded == first || loaded == second, qPrintable(u"%1 entries"_s.arg(loaded.size())));
        }
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("STORE_CHILD_MODE"))
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestLocalStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_local_store.moc"
