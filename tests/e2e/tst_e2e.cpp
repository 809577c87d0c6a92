// The whole program as a listener meets it: the real `brizolet` on an X server and a session bus
// of its own, a local directory mirror and a local ICY station instead of the internet, an empty
// preferences folder. The test switches the directory on and plays one of its stations through
// the window (xdotool), follows playback over the media session, stops it there, and reads the
// last station back from the preferences file.

#include "child_process.h"
#include "encoded_audio.h"
#include "http_server.h"
#include "stream_server.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using brizolet::test::Answer;
using brizolet::test::HttpServer;
using brizolet::test::readLine;
using brizolet::test::startChild;
using brizolet::test::startPrivateX;
using brizolet::test::stop;
using brizolet::test::StreamServer;

namespace {

const QString mprisName = u"org.mpris.MediaPlayer2.brizolet"_s;
const QString mprisPath = u"/org/mpris/MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString stationsPath = u"/json/stations/bycountrycodeexact/GR"_s;

// The directory station the test plays. Its name matches no built-in station, so a search for
// it leaves its row alone at the top of the list.
const QString stationUuid = u"e2e-5f1c"_s;
const QString stationName = u"Zeta Test FM"_s;
const QString searchText = u"zeta test"_s;
const QString song = u"Μάρκος Βαμβακάρης - Φραγκοσυριανή"_s;

// Limits for what the program does on its own; generous, since sanitizers slow it down.
constexpr int startLimitMs = 90000;
constexpr int playLimitMs = 60000;

// Points in the window, in logical pixels from its top-left corner, at 460 × 860.
struct Point {
    int x;
    int y;
};
constexpr Point searchField { 230, 170 };
constexpr Point allStationsSwitch { 400, 288 };
constexpr Point firstDirectoryRow { 160, 422 };

/// Unwraps what the bus hands back: variants, nested maps, object paths as text.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() == "as"_L1)
        return qdbus_cast<QStringList>(argument);
    QVariantMap map = qdbus_cast<QVariantMap>(argument);
    for (auto it = map.begin(); it != map.end(); ++it)
        *it = plain(*it);
    return map;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QProcess _xserver;
    QProcess _bus;
    QString _display;
    QString _busAddress;
    std::optional<QDBusConnection> _desktop;
    HttpServer _web;
    std::unique_ptr<StreamServer> _station;

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, _display);
        return env;
    }

    /// Runs xdotool on the test's display; its output, or nothing when it failed.
    std::optional<QString> xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(u"xdotool"_s, arguments);
        if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    bool click(const QString &window, Point at)
    {
        return xdotool({ u"mousemove"_s, u"--window"_s, window, QString::number(at.x), QString::number(at.y),
                           u"click"_s, u"1"_s })
            .has_value();
    }

    /// The program with an empty preferences folder and every web address pointing here.
    std::unique_ptr<QProcess> launch(const QString &home)
    {
        for (const QString &folder : { u"config"_s, u"cache"_s, u"runtime"_s })
            QDir().mkpath(home + u'/' + folder);
        QFile::setPermissions(
            home + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : { u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s,
                 u"QT_ENABLE_HIGHDPI_SCALING"_s, u"WAYLAND_DISPLAY"_s })
            env.remove(name);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        env.insert(u"DISPLAY"_s, _display);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, _busAddress);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/runtime"_s);
        env.insert(u"BRIZOLET_CURATED_URL"_s, _web.url(u"/boulaki/v1/stations.json"_s).toString());
        env.insert(u"BRIZOLET_RB_DISCOVERY_HOST"_s, _web.host());
        env.insert(u"BRIZOLET_RB_FALLBACK_HOSTS"_s, _web.host());
        env.insert(u"BRIZOLET_RB_SCHEME"_s, u"http"_s);
        env.insert(u"BRIZOLET_SPONSOR_URL"_s, _web.url(u"/sponsor"_s).toString());
        // As in the window test: the X11 platform cannot start under strict string checks, and
        // leaks are left to the in-process tests.
        if (env.contains(u"ASAN_OPTIONS"_s)) {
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

    QDBusMessage callPlayer(
        const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(mprisName, mprisPath, interface, method);
        message.setArguments(arguments);
        return _desktop->call(message, QDBus::Block, 10000);
    }

    QVariant playerProperty(const QString &name)
    {
        const QDBusMessage reply
            = callPlayer(u"org.freedesktop.DBus.Properties"_s, u"Get"_s, { playerInterface, name });
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return plain(reply.arguments().value(0));
    }

    QVariantMap metadata() { return playerProperty(u"Metadata"_s).toMap(); }

    /// Repeats `act` until `done` holds, giving each attempt `patienceMs`: a click sent before the
    /// window could take it is simply sent again.
    static bool actUntil(
        const std::function<void()> &act, const std::function<bool()> &done, int attempts, int patienceMs)
    {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            act();
            if (QTest::qWaitFor(done, patienceMs))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _display = startPrivateX(_xserver, u"1280x1024x24"_s);
        QVERIFY2(!_display.isEmpty(), "Xvfb did not start");

        startChild(_bus, u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address=1"_s });
        _busAddress = readLine(_bus);
        QVERIFY2(!_busAddress.isEmpty(), "dbus-daemon did not start");
        _desktop = QDBusConnection::connectToBus(_busAddress, u"desktop"_s);
        QVERIFY(_desktop->isConnected());

        StreamServer::Options live { .audio = brizolet::test::encodedTone(brizolet::test::AudioFormat::mp3),
            .metaInterval = 8000 };
        _station = std::make_unique<StreamServer>(std::move(live));
        _station->addTitle(0, song.toUtf8());

        QVERIFY(_web.isListening());
        _web.setAnswer(u"/json/servers"_s,
            Answer::ok(QJsonDocument(QJsonArray { QJsonObject { { u"name"_s, _web.host() } } })
                           .toJson(QJsonDocument::Compact)));
        const QJsonArray records {
            QJsonObject {
                { u"stationuuid"_s, stationUuid },
                { u"name"_s, stationName },
                { u"url_resolved"_s, _station->url().toString() },
                { u"favicon"_s, QString() },
                { u"tags"_s, u"rebetiko"_s },
                { u"state"_s, u"Attica"_s },
            },
        };
        _web.setAnswer(stationsPath, Answer::ok(QJsonDocument(records).toJson(QJsonDocument::Compact)));
    }

    void cleanupTestCase()
    {
        if (_desktop)
            QDBusConnection::disconnectFromBus(u"desktop"_s);
        stop(_bus);
        stop(_xserver);
    }

    /// The program's window once start-up is complete: the media session is on the bus and the
    /// window is shown. Empty when that did not happen.
    QString startedWindow(const QProcess &app)
    {
        const bool onTheBus = QTest::qWaitFor(
            [&] {
                return _desktop->interface()->isServiceRegistered(mprisName).value()
                    || app.state() == QProcess::NotRunning;
            },
            startLimitMs);
        if (!onTheBus || app.state() != QProcess::Running)
            return {};
        QString window;
        std::ignore = QTest::qWaitFor(
            [&] {
                window = xdotool(
                    { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(app.processId()) })
                             .value_or(QString())
                             .section(u'\n', 0, 0);
                return !window.isEmpty();
            },
            startLimitMs);
        return window;
    }

    bool playsTheSong()
    {
        return QTest::qWaitFor(
            [&] {
                return playerProperty(u"PlaybackStatus"_s).toString() == u"Playing"_s
                    && metadata().value(u"xesam:title"_s).toString() == song;
            },
            playLimitMs);
    }

    QString nowPlaying()
    {
        return u"status "_s + playerProperty(u"PlaybackStatus"_s).toString() + u", title "_s
            + metadata().value(u"xesam:title"_s).toString();
    }

    /// Quits from the desktop; true when the program then ended normally with exit code 0.
    bool quitsCleanly(QProcess &app)
    {
        if (callPlayer(u"org.mpris.MediaPlayer2"_s, u"Quit"_s).type() != QDBusMessage::ReplyMessage)
            return false;
        return app.waitForFinished(30000) && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
    }

    void playsADirectoryStationThroughTheWindow()
    {
        const QString home = _dir.filePath(u"directory"_s);
        auto app = launch(home);
        const auto ends = qScopeGuard([&] { stop(*app); });
        const QString window = startedWindow(*app);
        QVERIFY2(!window.isEmpty(), "start-up did not complete");
        QCOMPARE(playerProperty(u"PlaybackStatus"_s).toString(), u"Stopped"_s);

        // Search for the station, then switch the directory on; its only match is the first row
        // below the section header.
        QVERIFY(click(window, searchField));
        QVERIFY(xdotool({ u"type"_s, u"--delay"_s, u"60"_s, searchText }));
        QVERIFY2(actUntil([&] { click(window, allStationsSwitch); },
                     [&] { return _web.requestCount(stationsPath.toLatin1()) > 0; }, 6, 10000),
            "the all-stations switch never asked the directory");
        const QString trackId
            = u"/app/brizolet/station/rb_3A"_s + QString(stationUuid).replace(u"-"_s, u"_2D"_s);
        QVERIFY2(actUntil([&] { click(window, firstDirectoryRow); },
                     [&] { return metadata().value(u"mpris:trackid"_s).toString() == trackId; }, 8, 8000),
            qPrintable(u"the directory station did not start; now: "_s
                + metadata().value(u"mpris:trackid"_s).toString()));

        // The stream plays and its ICY title is the song the desktop shows.
        QVERIFY2(playsTheSong(), qPrintable(nowPlaying()));
        QCOMPARE(metadata().value(u"xesam:artist"_s).toStringList(), QStringList { stationName });
        QVERIFY(_station->streamCount() >= 1);

        // Stopped from the desktop.
        QCOMPARE(callPlayer(playerInterface, u"Stop"_s).type(), QDBusMessage::ReplyMessage);
        QVERIFY(QTest::qWaitFor(
            [&] { return playerProperty(u"PlaybackStatus"_s).toString() == u"Stopped"_s; }, playLimitMs));
        QCOMPARE(metadata().value(u"xesam:title"_s).toString(), stationName);

        // The preferences file remembers the station.
        const QString preferences = home + u"/config/Brizolet/brizolet.ini"_s;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QSettings settings(preferences, QSettings::IniFormat);
                         return settings.value(u"lastStation"_s).toString().contains(stationUuid);
                     },
                     10000),
            qPrintable(u"no last station in "_s + preferences));
        const QJsonObject last = QJsonDocument::fromJson(
            QSettings(preferences, QSettings::IniFormat).value(u"lastStation"_s).toString().toUtf8())
                                     .object();
        QCOMPARE(last.value(u"id"_s).toString(), u"rb:"_s + stationUuid);
        QCOMPARE(last.value(u"name"_s).toString(), stationName);
        QCOMPARE(last.value(u"streamUrl"_s).toString(), _station->url().toString());

        QVERIFY(quitsCleanly(*app));
    }

    void mediaKeysPlayTheRestoredStation()
    {
        // A run before this one left its station behind.
        const QString home = _dir.filePath(u"restored"_s);
        const QJsonObject last {
            { u"id"_s, u"rb:"_s + stationUuid },
            { u"name"_s, stationName },
            { u"streamUrl"_s, _station->url().toString() },
            { u"genres"_s, QJsonArray() },
            { u"source"_s, u"radioBrowser"_s },
        };
        {
            QSettings settings(home + u"/config/Brizolet/brizolet.ini"_s, QSettings::IniFormat);
            settings.setValue(
                u"lastStation"_s, QString::fromUtf8(QJsonDocument(last).toJson(QJsonDocument::Compact)));
        }
        auto app = launch(home);
        const auto ends = qScopeGuard([&] { stop(*app); });
        QVERIFY2(!startedWindow(*app).isEmpty(), "start-up did not complete");

        // The play key starts the restored station; the play/pause key stops it again.
        QCOMPARE(callPlayer(playerInterface, u"Play"_s).type(), QDBusMessage::ReplyMessage);
        QVERIFY2(playsTheSong(), qPrintable(nowPlaying()));
        QCOMPARE(callPlayer(playerInterface, u"PlayPause"_s).type(), QDBusMessage::ReplyMessage);
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return playerProperty(u"PlaybackStatus"_s).toString() == u"Stopped"_s; }, playLimitMs),
            qPrintable(nowPlaying()));
        QVERIFY(quitsCleanly(*app));
    }
};

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
