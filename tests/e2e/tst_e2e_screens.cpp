// The screens as a listener drives them with mouse and keyboard: the real `brizolet` on an X
// server and a session bus of its own, the directory served from here, a preferences file
// prepared beforehand. What a click or a keystroke reached is read back from the desktop media
// session: the station that the program then plays.

#include "child_process.h"
#include "http_server.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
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

namespace {

const QString mprisName = u"org.mpris.MediaPlayer2.brizolet"_s;
const QString mprisPath = u"/org/mpris/MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString stationsPath = u"/json/stations/bycountrycodeexact/GR"_s;

// The one directory station; its name matches no built-in station.
const QString stationUuid = u"e2e-7a2d"_s;
const QString stationName = u"Zeta Test FM"_s;
const QString trackId = u"/app/brizolet/station/rb_3Ae2e_2D7a2d"_s;

constexpr int startLimitMs = 90000;
constexpr int reactLimitMs = 8000;

// Points in the window, in logical pixels from its top-left corner, at 460 × 860.
struct Point {
    int x;
    int y;
};
constexpr Point searchField { 230, 170 };
constexpr Point allStationsSwitch { 400, 288 };
// With a search that only the directory station matches: its row under the section header.
constexpr Point firstDirectoryRow { 160, 422 };
// The header's tagline: no control takes a click there.
constexpr Point emptyArea { 200, 58 };
// Over the favorites grid, for the wheel.
constexpr Point overGrid { 230, 500 };
// With 12 favorites in three columns scrolled to the end: the add card, first cell of the fifth
// row, above the add-stream button, the banner and the bottom margin.
constexpr Point addCardAtTheEnd { 83, 600 };

/// Unwraps a variant handed back by the bus.
QVariant plain(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    QVariantMap map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->metaType() == QMetaType::fromType<QDBusVariant>())
            *it = it->value<QDBusVariant>().variant();
        if (it->metaType() == QMetaType::fromType<QDBusObjectPath>())
            *it = it->value<QDBusObjectPath>().path();
    }
    return map;
}

} // namespace

class TestEndToEndScreens : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QProcess _xserver;
    QProcess _bus;
    QString _display;
    QString _busAddress;
    std::optional<QDBusConnection> _desktop;
    HttpServer _web;
    std::unique_ptr<QProcess> _app;
    QString _window;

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

    bool click(Point at)
    {
        return xdotool({ u"mousemove"_s, u"--window"_s, _window, QString::number(at.x), QString::number(at.y),
                           u"click"_s, u"1"_s })
            .has_value();
    }
    bool type(const QString &text) { return xdotool({ u"type"_s, u"--delay"_s, u"60"_s, text }).has_value(); }
    bool key(const QString &name) { return xdotool({ u"key"_s, name }).has_value(); }
    bool wheelDown(Point at, int notches)
    {
        return xdotool(
            { u"mousemove"_s, u"--window"_s, _window, QString::number(at.x), QString::number(at.y),
                u"click"_s, u"--repeat"_s, QString::number(notches), u"--delay"_s, u"40"_s, u"5"_s })
            .has_value();
    }

    /// Favorites for the preferences file: built-in stations whose streams lead here, so that
    /// nothing the test plays leaves this machine.
    QStringList favorites(int count) const
    {
        QFile file(QFINDTESTDATA("../../assets/stations.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonArray curated = QJsonDocument::fromJson(file.readAll()).array();
        QStringList out;
        for (int i = 0; i < count && i < curated.size(); ++i) {
            QJsonObject station = curated.at(i).toObject();
            station.insert(u"streamUrl"_s, _web.url(u"/favorite/"_s + QString::number(i)).toString());
            out.append(QString::fromUtf8(QJsonDocument(station).toJson(QJsonDocument::Compact)));
        }
        return out;
    }

    /// Starts the program over a preferences folder holding `favoriteCount` favorites; false when
    /// its window did not come up.
    bool launch(const QString &name, int favoriteCount)
    {
        const QString home = _dir.filePath(name);
        for (const QString &folder : { u"config/Brizolet"_s, u"cache"_s, u"runtime"_s })
            QDir().mkpath(home + u'/' + folder);
        QFile::setPermissions(
            home + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (favoriteCount > 0) {
            QSettings settings(home + u"/config/Brizolet/brizolet.ini"_s, QSettings::IniFormat);
            const QStringList list = favorites(favoriteCount);
            if (list.size() != favoriteCount)
                return false;
            settings.setValue(u"favorites"_s, list);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &variable : { u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s,
                 u"QT_ENABLE_HIGHDPI_SCALING"_s, u"WAYLAND_DISPLAY"_s })
            env.remove(variable);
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
        if (env.contains(u"ASAN_OPTIONS"_s)) {
            QString options = env.value(u"ASAN_OPTIONS"_s);
            options.replace(
                QRegularExpression(u"(^|:)(strict_string_checks|detect_leaks)=[^:]*"_s), QString());
            env.insert(u"ASAN_OPTIONS"_s, options + u":detect_leaks=0"_s);
        }
        _app = std::make_unique<QProcess>();
        _app->setProcessEnvironment(env);
        _app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(*_app, QString::fromUtf8(BRIZOLET_HOST_PATH), {});

        const bool onTheBus = QTest::qWaitFor(
            [&] {
                return _desktop->interface()->isServiceRegistered(mprisName).value()
                    || _app->state() == QProcess::NotRunning;
            },
            startLimitMs);
        if (!onTheBus || _app->state() != QProcess::Running)
            return false;
        std::ignore = QTest::qWaitFor(
            [&] {
                _window = xdotool(
                    { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(_app->processId()) })
                              .value_or(QString())
                              .section(u'\n', 0, 0);
                return !_window.isEmpty();
            },
            startLimitMs);
        // The window's first frames and the hidden tab are built by now.
        QTest::qWait(1500);
        return !_window.isEmpty();
    }

    QString currentTrack()
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            mprisName, mprisPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
        message.setArguments({ playerInterface, u"Metadata"_s });
        const QDBusMessage reply = _desktop->call(message, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return plain(reply.arguments().value(0)).toMap().value(u"mpris:trackid"_s).toString();
    }

    /// Switches the directory on and plays its first row: what the search field holds decides
    /// whether the directory station is that row. True when it became the current station.
    bool directoryStationPlaysFromTheFirstRow()
    {
        if (!click(allStationsSwitch))
            return false;
        if (!QTest::qWaitFor([&] { return _web.requestCount(stationsPath.toLatin1()) > 0; }, reactLimitMs))
            return false;
        QTest::qWait(800);
        for (int attempt = 0; attempt < 3; ++attempt) {
            click(firstDirectoryRow);
            if (QTest::qWaitFor([&] { return currentTrack() == trackId; }, 3000))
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

        QVERIFY(_web.isListening());
        _web.setAnswer(u"/json/servers"_s,
            Answer::ok(QJsonDocument(QJsonArray { QJsonObject { { u"name"_s, _web.host() } } })
                           .toJson(QJsonDocument::Compact)));
        const QJsonArray records { QJsonObject {
            { u"stationuuid"_s, stationUuid },
            { u"name"_s, stationName },
            { u"url_resolved"_s, _web.url(u"/zeta"_s).toString() },
            { u"favicon"_s, QString() },
            { u"tags"_s, u"rebetiko"_s },
            { u"state"_s, u"Attica"_s },
        } };
        _web.setAnswer(stationsPath, Answer::ok(QJsonDocument(records).toJson(QJsonDocument::Compact)));
    }

    void cleanup()
    {
        if (_app)
            stop(*_app);
        _app.reset();
        _window.clear();
    }

    void cleanupTestCase()
    {
        if (_desktop)
            QDBusConnection::disconnectFromBus(u"desktop"_s);
        stop(_bus);
        stop(_xserver);
    }

    // A click on an empty part of the screen, or Escape, takes the focus out of the search
    // field: what is typed next does not reach the search.
    void searchFieldLetsGo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on an empty area") << u"click"_s;
        QTest::newRow("Escape") << u"Escape"_s;
    }
    void searchFieldLetsGo()
    {
        QFETCH(QString, how);
        QVERIFY2(launch(u"search-"_s + how, 0), "start-up did not complete");
        QVERIFY(click(searchField));
        QVERIFY(type(u"zeta"_s));
        QVERIFY(how == u"click"_s ? click(emptyArea) : key(u"Escape"_s));
        QTest::qWait(300);
        // Were the field still focused, the search would read "zetaqq" and match nothing.
        QVERIFY(type(u"qq"_s));
        QTest::qWait(300);
        QVERIFY2(directoryStationPlaysFromTheFirstRow(),
            qPrintable(u"the first row did not play the station; now: "_s + currentTrack()));
    }

    // With 12 favorites the grid scrolls to its tail: the add card in the next free cell, which
    // leads to the search field of the stations tab.
    void gridTailScrollsWithTheCards()
    {
        QVERIFY2(launch(u"grid"_s, 12), "start-up did not complete");
        QVERIFY(wheelDown(overGrid, 40));
        QTest::qWait(1000);
        QVERIFY(click(addCardAtTheEnd));
        QTest::qWait(600);
        // The click found no favorite card there.
        QVERIFY2(!currentTrack().startsWith(u"/app/brizolet/station/"_s), qPrintable(currentTrack()));
        QVERIFY(type(u"zeta test"_s));
        QTest::qWait(300);
        QVERIFY2(directoryStationPlaysFromTheFirstRow(),
            qPrintable(u"the add card did not lead to the search; now: "_s + currentTrack()));
    }
};

QTEST_GUILESS_MAIN(TestEndToEndScreens)
#include "tst_e2e_screens.moc"
