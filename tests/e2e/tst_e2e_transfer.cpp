// Favorites leaving and coming back through files, as a listener does it: the real `brizolet` on an
// X server and a session bus of its own, driven through its window (xdotool). A fake desktop
// portal's file chooser stands in for the desktop's dialog and answers with files of the test; a
// run without any portal uses the app's own dialog. What is checked is what lands on disk: the
// exported file and the favorites in the preferences file.

#include "child_process.h"
#include "data/favorites_transfer.h"
#include "models/station.h"
#include "test_paths.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using brizolet::test::readLine;
using brizolet::test::startChild;
using brizolet::test::startPrivateX;
using brizolet::test::stop;

namespace {

// Upper bound on waiting for the window to appear. The wait ends as soon as the window is there,
// so only a slow or failing start uses it up.
constexpr int startLimitMs = 90000;
// Upper bound for what follows a click: a file appearing, a portal call arriving or the
// preferences changing. Each is polled, so a quick run does not pay for it.
constexpr int flowLimitMs = 30000;

// Points in the window, in logical pixels from its top-left corner, at 460 × 860, with favorites.
struct Point {
    int x;
    int y;
};
// These points go unchanged to xdotool as window coordinates, so a change to the layout or the
// window size means measuring them again.
constexpr Point transferMenuButton { 432, 162 };
constexpr Point exportItem { 400, 262 };
constexpr Point importItem { 400, 310 };
// The import sheet's first button ("Πρόσθεσε στα αγαπημένα") once the sheet has risen.
constexpr Point importAddButton { 230, 775 };
// The app's own save dialog: its "Αποθήκευση" button, bottom right.
constexpr Point saveButton { 383, 824 };

/// The built-in list's stations of these ids, in this order.
QList<brizolet::Station> curated(const QStringList &ids)
{
    QFile file(brizolet::test::sourcePath(u"assets/stations.json"_s));
    // An unreadable list gives no stations instead of a failure here. The size checks in the
    // portal tests turn that into a failed test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.readAll();
    const auto all = brizolet::Json::parse(text.constBegin(), text.constEnd());
    QList<brizolet::Station> stations;
    // Looping over the ids on the outside makes the result follow the requested order, not the
    // order in the file. An id the file lacks is skipped, so the result can be shorter than `ids`.
    for (const QString &id : ids) {
        for (const auto &entry : all) {
            if (QString::fromStdString(entry.value("id", std::string())) == id)
                stations.append(brizolet::Station::fromJson(entry));
        }
    }
    return stations;
}

// Reduces stations to their ids, so a comparison covers membership and order but no other field.
QStringList idsOf(const QList<brizolet::Station> &stations)
{
    QStringList ids;
    for (const brizolet::Station &station : stations)
        ids.append(station.id());
    return ids;
}

/// The favorites' ids as the preferences file holds them now.
QStringList storedFavorites(const QString &preferences)
{
    // A fresh object for each call, so that repeated polling picks up what the app has written in
    // the meantime.
    QSettings settings(preferences, QSettings::IniFormat);
    QStringList ids;
    // Each entry is a station's JSON object kept as a string, the form `launch` writes. An entry
    // that does not parse still adds an empty id, so it upsets a comparison instead of vanishing.
    for (const QString &entry : settings.value(u"favorites"_s).toStringList())
        ids.append(QJsonDocument::fromJson(entry.toUtf8()).object().value(u"id"_s).toString());
    return ids;
}

} // namespace

/// The portal's FileChooser: hands out the request and answers it with the file the test chose.
class FakeFileChooser : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // Borrowed from the test class, which sets it before the object is registered. The delayed
    // answer is sent through it, so it must be set before a request arrives.
    QDBusConnection *bus = nullptr;
    /// The file the listener "picks"; empty: they cancel.
    QString answerPath;
    // The three lists grow together, one entry per request, and `init` empties them before each
    // test.
    QStringList methods;
    QStringList titles;
    QStringList parentWindows;

public Q_SLOTS:
    // Exported as a D-Bus method under the interface named above, so the slot's name and argument
    // types are the protocol. Renaming it or changing a type would make the app's call miss it.
    QDBusObjectPath OpenFile(const QString &parentWindow, const QString &title, const QVariantMap &options)
    {
        return request(u"OpenFile"_s, parentWindow, title, options);
    }

    // Only the path is handed back. The fake creates no file, so a file found there afterwards was
    // written by the app.
    QDBusObjectPath SaveFile(const QString &parentWindow, const QString &title, const QVariantMap &options)
    {
        return request(u"SaveFile"_s, parentWindow, title, options);
    }

private:
    QDBusObjectPath request(
        const QString &method, const QString &parentWindow, const QString &title, const QVariantMap &options)
    {
        methods.append(method);
        titles.append(title);
        parentWindows.append(parentWindow);
        // The message can be read only while the call is being handled, so the sender is copied
        // for the answer that goes out later.
        const QString sender = message().service();
        // The request path follows the portal's convention, which lets a caller know it in
        // advance: sender ":1.7" with token "abc" gives ".../request/1_7/abc".
        const QString path = u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(
            sender.mid(1).replace(u'.', u'_'), options.value(u"handle_token"_s).toString());
        // The method returns the request path first and the answer follows 300 ms later, as a
        // signal. `chosen` is a copy taken now, so changing `answerPath` afterwards does not
        // affect a pending answer.
        QTimer::singleShot(300, this, [this, path, sender, chosen = answerPath] {
            QDBusMessage response = QDBusMessage::createTargetedSignal(
                sender, path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            QVariantMap results;
            if (!chosen.isEmpty())
                results.insert(u"uris"_s, QStringList { QUrl::fromLocalFile(chosen).toString() });
            // The portal's response code is unsigned: 0 with the "uris" entry for a chosen file, 1
            // with no results for a cancelled dialog. Without the cast the argument would go out
            // as a signed int, a different D-Bus type.
            response << uint(chosen.isEmpty() ? 1 : 0) << results;
            bus->send(response);
        });
        return QDBusObjectPath(path);
    }
};

// One X server, one bus and one fake chooser serve all the tests, while each test starts its own
// app with its own home folder. Waiting through QTest keeps this process's event loop turning,
// which is what lets the fake chooser answer in the meantime.
class TestEndToEndTransfer : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QProcess _xserver;
    QProcess _bus;
    QString _display;
    QString _busAddress;
    // Optional because the connection can be made only once the private bus has printed its
    // address.
    std::optional<QDBusConnection> _desktop;
    FakeFileChooser _chooser;
    int _runs = 0;

    // Runs one xdotool command against the private display and gives its trimmed output. No value
    // means it did not start, took over ten seconds, crashed or returned an error, which is
    // distinct from success with empty output.
    std::optional<QString> xdotool(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, _display);
        tool.setProcessEnvironment(env);
        tool.start(u"xdotool"_s, arguments);
        if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // True means that xdotool ran, not that the click hit anything; the tests judge that by its
    // effects.
    bool click(const QString &window, Point at)
    {
        const bool done = xdotool({ u"mousemove"_s, u"--window"_s, window, QString::number(at.x),
                                      QString::number(at.y), u"click"_s, u"1"_s })
                              .has_value();
        // Menus and sheets open with a short animation.
        QTest::qWait(900);
        return done;
    }

    // Only the well-known name comes and goes; the chooser object stays registered on the
    // connection. Tests call this before `launch`, so the app meets the same state from its start.
    void setPortal(bool present)
    {
        if (present)
            QVERIFY(_desktop->registerService(u"org.freedesktop.portal.Desktop"_s));
        else
            _desktop->unregisterService(u"org.freedesktop.portal.Desktop"_s);
    }

    /// The program with `favorites` stored, every web address pointing nowhere; its home folder.
    std::unique_ptr<QProcess> launch(const QList<brizolet::Station> &favorites, QString &home)
    {
        // The counter rises before use, giving run1, run2 and so on, so no test sees favorites or
        // files left by another.
        home = _dir.filePath(u"run%1"_s.arg(++_runs));
        for (const QString &folder : { u"config"_s, u"cache"_s, u"runtime"_s, u"Documents"_s })
            QDir().mkpath(home + u'/' + folder);
        // The XDG specification wants the runtime folder accessible to its owner alone.
        QFile::setPermissions(
            home + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            // The inner block matters: leaving it destroys the settings object, which writes the
            // file out before the app starts and reads it.
            QSettings settings(home + u"/config/Brizolet/brizolet.ini"_s, QSettings::IniFormat);
            QStringList stored;
            for (const brizolet::Station &station : favorites)
                stored.append(QString::fromStdString(station.toJson().dump()));
            settings.setValue(u"favorites"_s, stored);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Scale factors inherited from the host would shift the layout away from the click points,
        // and a Wayland display would refer to the host's own session.
        for (const QString &name :
            { u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s, u"WAYLAND_DISPLAY"_s })
            env.remove(name);
        // The documents folder is found through the home folder, so the app's own dialog saves
        // below `home`, where `exportWithoutPortal` looks.
        env.insert(u"HOME"_s, home);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        env.insert(u"DISPLAY"_s, _display);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, _busAddress);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/runtime"_s);
        env.insert(u"BRIZOLET_CURATED_URL"_s, u"http://127.0.0.1:9/stations.json"_s);
        env.insert(u"BRIZOLET_RB_DISCOVERY_HOST"_s, u"127.0.0.1:9"_s);
        env.insert(u"BRIZOLET_RB_FALLBACK_HOSTS"_s, u"127.0.0.1:9"_s);
        env.insert(u"BRIZOLET_RB_SCHEME"_s, u"http"_s);
        if (env.contains(u"ASAN_OPTIONS"_s)) {
            // Earlier settings of the two options are cut out before leak detection is switched
            // off. For example "detect_leaks=1:abort_on_error=1" becomes
            // ":abort_on_error=1:detect_leaks=0".
            QString options = env.value(u"ASAN_OPTIONS"_s);
            options.replace(
                QRegularExpression(u"(^|:)(strict_string_checks|detect_leaks)=[^:]*"_s), QString());
            env.insert(u"ASAN_OPTIONS"_s, options + u":detect_leaks=0"_s);
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(*process, QString::fromUtf8(BRIZOLET_HOST_PATH), {});
        return process;
    }

    // Gives the id of the app's first visible window, or an empty string if the app ended or the
    // limit passed.
    QString shownWindow(const QProcess &app)
    {
        QString window;
        // The wait's own result is not needed, since an empty `window` already tells the caller
        // that it failed.
        std::ignore = QTest::qWaitFor(
            [&] {
                // xdotool prints one id per line and the first is taken. A failed search counts as
                // "not yet" and is tried again.
                window = xdotool(
                    { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(app.processId()) })
                             .value_or(QString())
                             .section(u'\n', 0, 0);
                return !window.isEmpty() || app.state() == QProcess::NotRunning;
            },
            startLimitMs);
        // The first frame is out; what it does not show is built right after.
        QTest::qWait(1500);
        return window;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        // The screen is larger than the 460 × 860 window, leaving room for all the click points.
        _display = startPrivateX(_xserver, u"1600x1200x24"_s);
        QVERIFY2(!_display.isEmpty(), "Xvfb did not start");
        // The bus gets its own configuration: its socket lies in the test's folder, and any client
        // may own any name, which the fake portal needs.
        const QString config = _dir.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
                   "eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                   "</busconfig>\n"_s.arg(_dir.path())
                       .toUtf8());
        // Closed before the daemon starts, so that the whole configuration is on disk when it is
        // read.
        file.close();
        // The daemon stays in the foreground, so it remains this process's child and can be
        // stopped, and prints its address to standard output, where the next line reads it.
        startChild(
            _bus, u"dbus-daemon"_s, { u"--nofork"_s, u"--print-address=1"_s, u"--config-file="_s + config });
        _busAddress = readLine(_bus);
        QVERIFY2(!_busAddress.isEmpty(), "dbus-daemon did not start");
        _desktop = QDBusConnection::connectToBus(_busAddress, u"desktop"_s);
        QVERIFY(_desktop->isConnected());
        // Points into the optional, so it can be set only after the connection has been stored
        // there.
        _chooser.bus = &*_desktop;
        QVERIFY(_desktop->registerObject(
            u"/org/freedesktop/portal/desktop"_s, &_chooser, QDBusConnection::ExportAllSlots));
    }

    void cleanupTestCase()
    {
        // Disconnects while the bus is still running. The optional is empty if set-up failed
        // before connecting.
        if (_desktop)
            QDBusConnection::disconnectFromBus(u"desktop"_s);
        stop(_bus);
        stop(_xserver);
    }

    void init()
    {
        _chooser.methods.clear();
        _chooser.titles.clear();
        _chooser.parentWindows.clear();
    }

    /// "Εξαγωγή σε αρχείο" asks the desktop's chooser where to save and writes the favorites there.
    void exportThroughThePortal()
    {
        setPortal(true);
        const auto favorites = curated({ u"ert-trito"_s, u"ert-proto"_s, u"era-sport"_s });
        // Fails here if the built-in list no longer has one of these ids, before an app is started
        // with fewer favorites.
        QCOMPARE(favorites.size(), 3);
        _chooser.answerPath = _dir.filePath(u"εξαγωγή.json"_s);
        QString home;
        auto app = launch(favorites, home);
        // Declared after `app`, so it runs before the process object is destroyed, also when a
        // failed check leaves the test early.
        const auto ends = qScopeGuard([&] { stop(*app); });
        const QString window = shownWindow(*app);
        QVERIFY2(!window.isEmpty(), "start-up did not complete");

        QVERIFY(click(window, transferMenuButton));
        QVERIFY(click(window, exportItem));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(_chooser.answerPath), flowLimitMs);
        QCOMPARE(_chooser.methods, QStringList { u"SaveFile"_s });
        QCOMPARE(_chooser.titles, QStringList { u"Εξαγωγή αγαπημένων"_s });
        // The chooser is told whose window it belongs to.
        QVERIFY2(_chooser.parentWindows.constFirst().startsWith(u"x11:"_s),
            qPrintable(_chooser.parentWindows.constFirst()));

        QFile written(_chooser.answerPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const auto decoded = brizolet::FavoritesTransfer::decodeFile(QString::fromUtf8(written.readAll()));
        QVERIFY(decoded);
        QCOMPARE(idsOf(*decoded), idsOf(favorites));
        QCOMPARE(app->state(), QProcess::Running);
    }

    /// "Εισαγωγή από αρχείο" opens the file the chooser gives; adding from the import sheet appends
    /// the new station after the own favorites.
    void importThroughThePortal()
    {
        setPortal(true);
        const auto favorites = curated({ u"ert-trito"_s, u"ert-proto"_s });
        // The file shares "ert-proto" with the stored favorites, so the import meets one known
        // station and one new one.
        const auto file = curated({ u"ert-proto"_s, u"ert-kosmos"_s });
        QCOMPARE(file.size(), 2);
        _chooser.answerPath = _dir.filePath(u"εισαγωγή.json"_s);
        {
            QFile out(_chooser.answerPath);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(brizolet::FavoritesTransfer::encodeFile(file).toUtf8());
        }
        QString home;
        auto app = launch(favorites, home);
        const auto ends = qScopeGuard([&] { stop(*app); });
        const QString window = shownWindow(*app);
        QVERIFY2(!window.isEmpty(), "start-up did not complete");

        QVERIFY(click(window, transferMenuButton));
        QVERIFY(click(window, importItem));
        // This sees the call being recorded, which happens before the answer is sent; hence the
        // further wait below before clicking in the sheet.
        QTRY_COMPARE_WITH_TIMEOUT(_chooser.methods, QStringList { u"OpenFile"_s }, flowLimitMs);
        QCOMPARE(_chooser.titles, QStringList { u"Εισαγωγή αγαπημένων"_s });
        QTest::qWait(1500); // the answer, then the sheet rises
        QVERIFY(click(window, importAddButton));
        const QString preferences = home + u"/config/Brizolet/brizolet.ini"_s;
        // [trito, proto] plus a file with [proto, kosmos] must give three entries: the shared
        // station stays once, in its old place.
        const QStringList expected { u"ert-trito"_s, u"ert-proto"_s, u"ert-kosmos"_s };
        QTRY_COMPARE_WITH_TIMEOUT(storedFavorites(preferences), expected, flowLimitMs);
        QCOMPARE(app->state(), QProcess::Running);
    }

    /// Without a portal the app's own dialog opens in the documents folder and saves there under
    /// the suggested name.
    void exportWithoutPortal()
    {
        setPortal(false);
        const auto favorites = curated({ u"ert-kosmos"_s });
        QString home;
        auto app = launch(favorites, home);
        const auto ends = qScopeGuard([&] { stop(*app); });
        const QString window = shownWindow(*app);
        QVERIFY2(!window.isEmpty(), "start-up did not complete");

        QVERIFY(click(window, transferMenuButton));
        QVERIFY(click(window, exportItem));
        QVERIFY(click(window, saveButton));
        const QString saved = home + u"/Documents/boulaki-favorites.json"_s;
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), flowLimitMs);
        QFile written(saved);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const auto decoded = brizolet::FavoritesTransfer::decodeFile(QString::fromUtf8(written.readAll()));
        QVERIFY(decoded);
        QCOMPARE(idsOf(*decoded), idsOf(favorites));
        // An empty list shows that the file was not saved by way of the fake chooser.
        QVERIFY(_chooser.methods.isEmpty());
        QCOMPARE(app->state(), QProcess::Running);
    }
};

// The test itself shows no window, so it runs without a GUI application and needs no display of
// its own.
QTEST_GUILESS_MAIN(TestEndToEndTransfer)
#include "tst_e2e_transfer.moc"
