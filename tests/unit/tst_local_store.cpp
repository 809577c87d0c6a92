/*
 * Checks a settings-backed store on real files: what it reads back, when changes reach the disk,
 * and what survives kills, stale or held locks, a full disk and a read-only folder. A save shows
 * in memory at once and is written on a later event loop turn or by flush(), so cases about the
 * file flush or wait, then read it through a second QSettings. The program is also its own helper:
 * main() turns into a writer child when the environment asks for it. Run as root on Linux, it
 * first takes a private mount namespace, without which the mount cases are skipped.
 */
#include "data/local_store.h"
#include "temp_settings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>

#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// JSON written with single quotes in tests, for readability.
QString q(QString text)
{
    // Every apostrophe is turned into a quote, so the text itself cannot contain one.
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

// Numbers run from `offset`: favorites(250, 1000) holds st-1000 to st-1249, which shares no id
// with favorites(400).
QList<Station> favorites(int count, int offset = 0)
{
    QList<Station> list;
    for (int i = 0; i < count; ++i)
        list.append(favorite(offset + i));
    return list;
}

// Keeps the order, so comparing two results checks the sequence as well as the members.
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
    // A single save, after which the child idles in its event loop until it is killed.
    if (mode == u"once"_s) {
        store.saveFavorites(favorites(3));
        // Queued behind the store's own write: once this prints, the change has been handed to the disk.
        QTimer::singleShot(0, [] {
            std::puts("saved");
            // Standard output is a pipe here and would be buffered, leaving the parent waiting for
            // a word that never leaves the child.
            std::fflush(stdout);
        });
    } else {
        // Rewrites large lists as fast as it can, alternating between two contents.
        auto *timer = new QTimer(&app);
        // The counter lives in the lambda: odd rounds save the 400 entries, even rounds the 250.
        QObject::connect(timer, &QTimer::timeout, [&store, round = 0]() mutable {
            store.saveFavorites(++round % 2 ? favorites(400) : favorites(250, 1000));
            // Announced only in the third round, so that the loop has turned since the first save.
            // The parent accepts either full list but not an empty one.
            if (round == 3) {
                std::puts("writing");
                std::fflush(stdout);
            }
        });
        // A zero interval fires once per turn of the event loop, which leaves the store's queued
        // writes their place between saves.
        timer->start(0);
    }
    // Nothing here calls quit, so the child ends only when the parent kills it. No destructor runs
    // then, and no last save can hide a missing write.
    return QCoreApplication::exec();
}

// Runs this test program again as a writer child in the given mode over the given file.
bool startChild(QProcess &child, const QString &mode, const QString &file)
{
    child.setProgram(QCoreApplication::applicationFilePath());
    // The child inherits the whole environment, with the two variables added that make main() take
    // the child path.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"STORE_CHILD_MODE"_s, mode);
    env.insert(u"STORE_CHILD_FILE"_s, file);
    child.setProcessEnvironment(env);
    // The child's warnings go straight to the test's own error output, while its standard output
    // stays piped for waitForLine.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    // True means only that the process runs; its printed word tells when it has saved.
    return child.waitForStarted();
}

// Set by main when the test runs in a mount namespace of its own: mounts made there (a tiny
// file system, a read-only folder) vanish with the process and nobody else sees them.
bool privateMounts = false;

// A folder on a fresh file system of `bytes` bytes, unmounted with the object.
class TinyDisk {
public:
    // A failed mount does not throw; it leaves mounted() false, and the caller has to check before
    // using the path.
    explicit TinyDisk(qint64 bytes)
    {
#ifdef Q_OS_LINUX
        // The size is passed as text in the mount options: 256 * 1024 gives "size=262144".
        const QByteArray options = "size=" + QByteArray::number(bytes);
        _mounted
            = ::mount("tmpfs", QFile::encodeName(_dir.path()).constData(), "tmpfs", 0, options.constData())
            == 0;
#else
        Q_UNUSED(bytes);
#endif
    }
    ~TinyDisk()
    {
#ifdef Q_OS_LINUX
        // Runs before `_dir` is destroyed, so the folder is an ordinary one again when it is
        // removed. Detaching works even if a file on the disk is still open, where a plain unmount
        // would fail as busy.
        if (_mounted)
            ::umount2(QFile::encodeName(_dir.path()).constData(), MNT_DETACH);
#endif
    }
    [[nodiscard]] bool mounted() const
    {
        return _mounted;
    }
    [[nodiscard]] QString path() const
    {
        return _dir.path();
    }

private:
    QTemporaryDir _dir;
    bool _mounted = false;
};

// Fills the file system holding `folder` until fewer than `left` bytes are free.
bool fillDisk(const QString &folder, qint64 left)
{
    // The file is closed on return but stays on the disk, and removing it is how a caller gets the
    // room back.
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1024, 'x');
    // The free space is asked anew on each round, and flush() hands each block to the file system
    // so that the figure reflects it.
    while (QStorageInfo(folder).bytesAvailable() >= left) {
        // A failed write only ends the loop; whether the disk is full enough is decided by the
        // last check.
        if (filler.write(block) != block.size() || !filler.flush())
            break;
    }
    return QStorageInfo(folder).bytesAvailable() < left;
}

// Makes `folder` read-only, even for root, by mounting it over itself read-only.
bool makeReadOnly([[maybe_unused]] const QString &folder)
{
#ifdef Q_OS_LINUX
    const QByteArray path = QFile::encodeName(folder);
    // Two calls are needed, because a new bind mount takes over the flags of its source and
    // ignores the read-only one. The first makes the folder a mount of its own; the second makes
    // just that mount read-only, not the whole file system.
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
        && ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
    return false;
#endif
}

// Returns the entries as stored text, undecoded, so that exact spelling and order can be compared,
// including entries the store cannot read.
QStringList storedEntries(const TempSettings &temp)
{
    return temp.reopen()->value(u"favorites"_s).toStringList();
}

bool waitForLine(QProcess &child, const QByteArray &line)
{
    // Output is collected because a read may end in the middle of the word.
    QByteArray output;
    while (!output.contains(line)) {
        // The 20 seconds apply to each wait, not to the whole; a child that ends early also gives
        // false.
        if (!child.waitForReadyRead(20000))
            return false;
        output += child.readAllStandardOutput();
    }
    return true;
}

} // namespace

// Each case works on a settings file of its own, so none relies on what an earlier one left.
class TestLocalStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A missing key gives a fixed default for the plain settings, but an empty optional for the
    // last station, the curated list and the seed, where "not set" must stay distinct from a
    // value.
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
            // The quotes, comma and equals sign have meanings in an INI file and must come back as
            // plain text.
            store.saveLastStation(Station::custom(u"Δικό μου, \"με\" εισαγωγικά"_s, u"http://x/y?a=1,2"_s));
            store.setShowAllStations(true);
            store.setCompactFavorites(true);
            store.setVolume(0.35);
            store.setThemeMode(ThemeMode::dark);
            // This value is 4279066287, past the largest signed 32-bit number, so it shows that
            // the seed is kept unsigned.
            store.setThemeSeed(0xFF0D5EAFu);
            store.setThemeGradient(false);
            auto write = store.setCuratedStations(u"[{\"id\":\"a\"}]\n"_s);
            // The curated copy is finished when the call returns, while the other setters wait for
            // the event loop.
            QVERIFY(write.isReady());
            // Waiting here turns the event loop, which lets the queued write create the file.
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
        QVERIFY(store.flush());
        // Fields without a value, such as the city, are left out, but `genres` is written even
        // when empty. The key order is part of the comparison.
        const QString expected = q(
            u"{'id':'a','name':'Α','streamUrl':'http://a','frequency':'99.5','genres':[],'source':'curated'}"_s);
        QCOMPARE(storedEntries(temp), QStringList { expected });
    }

    void skipsMalformedFavoritesInOrder()
    {
        TempSettings temp;
        // Between two good entries stand text that is not JSON, JSON that is not an object, and an
        // object without its stream URL.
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
        // Above 4294967295, the largest 32-bit value; it must be refused and not cut down to some
        // other colour.
        QTest::newRow("themeSeed too large") << u"themeSeed"_s << QVariant(u"99999999999"_s);
        QTest::newRow("showAllStations text") << u"showAllStations"_s << QVariant(u"maybe"_s);
        QTest::newRow("themeGradient text") << u"themeGradient"_s << QVariant(u"maybe"_s);
    }

    // Every getter is checked on every row, so a bad value must give its own default and leave the
    // other settings at theirs.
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
        // Having no seed is stored as the absence of the key, not as an empty or zero value.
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
        // The key stays with an empty list, which tells a user who removed every favorite from one
        // who never saved any.
        QVERIFY(reopened->contains(u"favorites"_s));
        QVERIFY(LocalStore(reopened.get()).loadFavorites().isEmpty());
    }

    void writesReachTheDiskWithoutBeingAwaited()
    {
        TempSettings temp;
        LocalStore store(temp.settings());
        store.setVolume(0.5);
        // Reads the file's bytes directly, past any settings cache; a file that does not exist yet
        // reads as empty.
        auto onDisk = [&temp] {
            QFile file(temp.path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(!onDisk().contains("volume")); // issued, not yet written: the caller did not wait
        // No flush() is called: turning the event loop while waiting is what carries out the
        // write.
        QTRY_VERIFY(onDisk().contains("volume=0.5"));
    }

    void favoriteSurvivesSigkill()
    {
        TempSettings temp;
        QProcess child;
        QVERIFY(startChild(child, u"once"_s, temp.path()));
        // The word is printed after the store's queued write, so the kill that follows may cost
        // nothing already saved.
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
        // All attempts share one file, so each new child starts from whatever the previous kill
        // left there, a lock file included. The waits run from 3 to 52 ms.
        for (int attempt = 0; attempt < 8; ++attempt) {
            QProcess child;
            QVERIFY(startChild(child, u"loop"_s, temp.path()));
            QVERIFY(waitForLine(child, "writing"));
            QTest::qWait(7 * attempt + 3); // land the kill at different points of a write
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            auto reopened = temp.reopen();
            // A file cut off in the middle could show up as a format error here, before the list
            // is compared.
            QCOMPARE(reopened->status(), QSettings::NoError);
            const QStringList loaded = ids(LocalStore(reopened.get()).loadFavorites());
            // Only a complete list passes: a shortened one, or a mix of the two, matches neither.
            QVERIFY2(loaded == first || loaded == second, qPrintable(u"%1 entries"_s.arg(loaded.size())));
        }
    }
    void idsSurviveTheFileUnitForUnit_data()
    {
        QTest::addColumn<QString>("id");
        // Copies UTF-16 units as they are, with no decoding step that could replace a lone
        // surrogate before the test begins.
        const auto units = [](std::initializer_list<char16_t> list) {
            return QString(reinterpret_cast<const QChar *>(std::data(list)), qsizetype(list.size()));
        };
        // A lone surrogate has no valid UTF-8 form, so a plain conversion would put a replacement
        // character in its place and change the id.
        QTest::newRow("lone high surrogate at the end") << units({ u'r', u'b', u':', u'a', 0xD800 });
        QTest::newRow("lone low surrogate first") << units({ 0xDC00, u'x' });
        QTest::newRow("surrogates in the wrong order") << units({ u'a', 0xDC00, 0xD800, u'b' });
        // A decoder may take this mark at the start for an encoding sign and drop it.
        QTest::newRow("leading byte-order mark") << units({ 0xFEFF, u'i', u'd' });
        QTest::newRow("a valid pair") << units({ u'a', 0xD83D, 0xDE00 });
        QTest::newRow("control characters") << units({ u'a', 0x0001, u'\n', u'"', u'\\', 0x007F });
    }
    void idsSurviveTheFileUnitForUnit()
    {
        QFETCH(QString, id);
        TempSettings temp;
        // The same text goes into the id, name, URL, city and genre, so every kind of text field
        // takes the same path through the file.
        const Station station(id, u"n"_s + id, u"http://s/"_s + id, { .city = id, .genres = { id } });
        {
            LocalStore store(temp.settings());
            store.saveFavorites({ station });
            store.saveLastStation(station);
            QVERIFY(store.flush());
        }
        auto reopened = temp.reopen();
        LocalStore store(reopened.get());
        const QList<Station> loaded = store.loadFavorites();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.at(0).id(), id);
        QCOMPARE(loaded.at(0).name(), station.name());
        QCOMPARE(loaded.at(0).city(), station.city());
        QCOMPARE(loaded.at(0).genres(), station.genres());
        QCOMPARE(store.loadLastStation()->id(), id);
    }

    void unreadableFavoritesAreKept()
    {
        TempSettings temp;
        // The last entry has all required fields, but its genres are a string instead of a list.
        // Its unknown key and the odd space after the comma show whether the text is kept exactly
        // or rewritten.
        const QStringList unreadable { u"{not json"_s, u"[1,2]"_s, q(u"{'id':'x','name':'n'}"_s),
            q(u"{'id':'y','name':'n','streamUrl':'http://y','future':{'a':1}, 'genres':'rock'}"_s) };
        temp.settings()->setValue(u"favorites"_s,
            QStringList { LocalStore::encodeStation(favorite(1)), unreadable.at(0), unreadable.at(1),
                LocalStore::encodeStation(favorite(2)), unreadable.at(2), unreadable.at(3) });
        temp.settings()->sync();
        auto reopened = temp.reopen();
        {
            LocalStore store(reopened.get());
            QCOMPARE(ids(store.loadFavorites()), (QStringList { u"st-1"_s, u"st-2"_s }));
            store.saveFavorites({ favorite(2), favorite(3) });
            store.saveFavorites({ favorite(3) }); // a second change keeps them too
            QVERIFY(store.flush());
            // The kept entries stay out of what the store reports, so callers see only stations
            // they can use.
            QCOMPARE(ids(store.loadFavorites()), QStringList { u"st-3"_s });
        }
        // The readable favorites come first, then the unreadable entries in their old order and
        // with their text unchanged.
        QCOMPARE(storedEntries(temp), QStringList { LocalStore::encodeStation(favorite(3)) } + unreadable);
    }

    void staleLockIsBrokenAtOnce_data()
    {
        QTest::addColumn<QByteArray>("lockContent");
        QTest::newRow("empty, left by a kill") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02not a pid");
        QTest::newRow("a process that has ended") << QByteArray("<dead>");
    }

    void staleLockIsBrokenAtOnce()
    {
        QFETCH(QByteArray, lockContent);
        TempSettings temp;
        if (lockContent == "<dead>") {
            QProcess ended;
            ended.start(u"true"_s, {});
            QVERIFY(ended.waitForStarted());
            // The id has to be read while the process is known to QProcess; it is 0 after the
            // process has finished.
            const qint64 pid = ended.processId();
            QVERIFY(ended.waitForFinished());
            QVERIFY(pid > 0);
            // The layout QLockFile writes: process id, application name and host name, a line
            // each. The host must be this one, as a process id says nothing about another machine.
            lockContent = QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                + QSysInfo::machineHostName().toUtf8() + '\n';
        }
        QFile lock(temp.path() + u".lock"_s);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(lockContent);
        lock.close();

        LocalStore store(temp.settings());
        store.saveFavorites(favorites(2));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(store.flush());
        // The time limit tells a lock that is broken at once from one that is waited out.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(u"%1 ms"_s.arg(clock.elapsed())));
        QCOMPARE(ids(LocalStore(temp.reopen().get()).loadFavorites()), ids(favorites(2)));
        QVERIFY(!QFile::exists(temp.path() + u".lock"_s));
    }

    void lockOfALiveWriterIsRespected()
    {
        TempSettings temp;
        // The lock names this running process, so it is not stale and the store may not break it.
        QLockFile held(temp.path() + u".lock"_s);
        QVERIFY(held.lock());
        LocalStore store(temp.settings());
        QSignalSpy failed(&store, &LocalStore::saveFailed);
        store.setVolume(0.5);
        QVERIFY(!store.flush());
        QCOMPARE(failed.size(), 1);
        held.unlock();
        // The refused change stayed in memory, so a second flush() writes it without the value
        // being set again.
        QVERIFY(store.flush());
        QCOMPARE(temp.reopen()->value(u"volume"_s).toDouble(), 0.5);
    }

    void fullDiskKeepsTheOldFile()
    {
        if (!privateMounts)
            QSKIP("needs a mount namespace of its own (run as root on Linux) for a tiny file system");
        TinyDisk disk(256 * 1024);
        QVERIFY(disk.mounted());
        const QString path = disk.path() + u"/prefs.ini"_s;
        QSettings settings(path, QSettings::IniFormat);
        LocalStore store(&settings);
        QSignalSpy failed(&store, &LocalStore::saveFailed);
        store.saveFavorites(favorites(501));
        QVERIFY(store.flush());
        const QByteArray before = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        // The old file alone takes more than the 16 KiB left free below, so a new one of about the
        // same size cannot fit beside it.
        QVERIFY(before.size() > 40000);

        // Room for a part of the new file only.
        QVERIFY(fillDisk(disk.path(), 16 * 1024));
        // Holds st-1 to st-500 where the file has st-0 to st-500. The sizes are nearly equal, but
        // the two lists can be told apart by their first id.
        store.saveFavorites(favorites(500, 1));
        QVERIFY2(!store.flush(),
            qPrintable(u"%1 bytes free, file of %2"_s.arg(QStorageInfo(disk.path()).bytesAvailable())
                           .arg(QFileInfo(path).size())));
        store.setVolume(0.25);
        QVERIFY(!store.flush());
        QCOMPARE(failed.size(), 1); // told once, not at every change
        QVERIFY(!store.saving());
        QCOMPARE(ids(store.loadFavorites()), ids(favorites(500, 1))); // still shown from memory

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte: a failed save must not shorten or touch the file it was to
        // replace.
        QCOMPARE(file.readAll(), before);
        QSettings again(path, QSettings::IniFormat);
        QCOMPARE(ids(LocalStore(&again).loadFavorites()), ids(favorites(501)));
        // Hidden files are listed too, since a leftover temporary file could be one.
        const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, (QStringList { u"filler"_s, u"prefs.ini"_s })); // no half-written files

        // Once there is room again, everything kept in memory is written.
        QVERIFY(QFile::remove(disk.path() + u"/filler"_s));
        // One further change is enough to retry, and the write carries the list and the volume
        // that failed before.
        store.setThemeGradient(false);
        QVERIFY(store.flush());
        QVERIFY(store.saving());
        QSettings last(path, QSettings::IniFormat);
        QCOMPARE(ids(LocalStore(&last).loadFavorites()), ids(favorites(500, 1)));
        QCOMPARE(LocalStore(&last).volume(), 0.25);
    }

    void unwritableFolderKeepsChangesInMemory()
    {
        TempSettings temp;
        {
            LocalStore store(temp.settings());
            store.saveFavorites(favorites(3));
            QVERIFY(store.flush());
        }
        const QString folder = QFileInfo(temp.path()).absolutePath();
        if (::geteuid() == 0) {
            if (!privateMounts)
                QSKIP(
                    "root ignores permission bits: needs a mount namespace of its own for a read-only mount");
            QVERIFY(makeReadOnly(folder));
        } else {
            // Without write permission the file can still be read, but no new file can be created
            // in the folder or moved into it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        // Also runs when a check fails and returns early. It is declared after `temp`, so the
        // folder is writable again before `temp` is destroyed.
        const auto restore = qScopeGuard([&] {
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });

        auto reopened = temp.reopen();
        LocalStore store(reopened.get());
        QSignalSpy failed(&store, &LocalStore::saveFailed);
        store.saveFavorites(favorites(4));
        QTRY_COMPARE(failed.size(), 1); // the write issued on the next turn fails
        store.setVolume(0.3);
        QVERIFY(!store.flush());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(ids(store.loadFavorites()), ids(favorites(4)));
        QCOMPARE(store.volume(), 0.3);
        // The file still holds the three entries from before, while the store goes on showing
        // four.
        QCOMPARE(ids(LocalStore(temp.reopen().get()).loadFavorites()), ids(favorites(3)));
    }

    void curatedCopyLivesInAFileOfItsOwn()
    {
        TempSettings temp;
        const QString legacy = u"[{\"id\":\"old\"}]"_s;
        // Puts the list under its old settings key, with no separate file yet, to check that it is
        // still found there.
        temp.settings()->setValue(u"curatedStations"_s, legacy);
        temp.settings()->sync();
        auto reopened = temp.reopen();
        LocalStore store(reopened.get());
        QCOMPARE(store.curatedStations(), std::optional(legacy)); // read from where it used to be

        const QString copy = u"[{\"id\":\"νέο\"}]\n"_s;
        auto write = store.setCuratedStations(copy);
        QVERIFY(write.isReady());
        QCOMPARE(store.curatedStations(), std::optional(copy));
        QFile file(store.curatedFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), copy.toUtf8());
        // Saving the copy also removes the old key, so the list is not kept in two places.
        QVERIFY(!temp.reopen()->contains(u"curatedStations"_s));

        // A copy past the limit is not read at all.
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that must be refused; the result is empty,
        // not a shortened text.
        file.write(QByteArray(LocalStore::maxCuratedBytes + 1, ' '));
        file.close();
        QVERIFY(!store.curatedStations());
    }
};

int main(int argc, char *argv[])
{
    // Checked first, because childMain builds its own QCoreApplication and must not run the tests.
    // The child needs no namespace call either, as it inherits the one its parent is in.
    if (qEnvironmentVariableIsSet("STORE_CHILD_MODE"))
        return childMain(argc, argv);
#ifdef Q_OS_LINUX
    // Before any thread exists: a process that shares its file system state cannot leave it.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0)
        privateMounts = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
#endif
    // Created only after the namespace step, and needed for the event loop that runs the store's
    // queued writes.
    QCoreApplication app(argc, argv);
    TestLocalStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_local_store.moc"
