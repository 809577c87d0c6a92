// The desktop media session on a private session bus, over the real audio handler and player
// controller with a fake audio player in virtual time. A second connection plays the desktop:
// it reads properties, listens to PropertiesChanged and calls the player's methods.
#include "audio/radio_audio_handler.h"
#include "data/local_store.h"
#include "fake_audio_player.h"
#include "platform/media_session.h"
#include "platform/mpris_linux.h"
#include "state/player_controller.h"
#include "temp_settings.h"
#include "virtual_clock.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMetaEnum>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;
using brizolet::LocalStore;
using brizolet::MprisService;
using brizolet::PlayerController;
using brizolet::PlayerStatus;
using brizolet::RadioAudioHandler;
using brizolet::Station;
using brizolet::test::FakeAudioPlayer;
using brizolet::test::TempSettings;
using brizolet::test::VirtualClock;

namespace {

// Each test builds a Rig holding the whole stack, drives it from one side and checks it from the
// other. Steps taken on the controller or the fake player are read back over the bus; bus calls
// are judged by the controller's status and the player's load and stop counts. One bus daemon, one
// desktop connection and one recorder of announcements serve the whole run. Both ends of the bus
// share a thread, so a test must let the event loop run, through settle or processEvents, before
// it looks at what arrived.
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;
// The whole line is expected as the title, dash included; the artist then is the station's name,
// not the part before the dash.
const QString song = u"Χάρις Αλεξίου - Η Άνοιξη"_s;

// The colon in the id matters: object paths do not allow it, so the expected track id ends in
// ert_3Akosmos. Each call builds a fresh value, so the tests compare stations by content.
Station kosmos()
{
    return Station(u"ert:kosmos"_s, u"Κόσμος"_s, u"http://127.0.0.1:9/kosmos"_s,
        { .frequency = u"93,6"_s, .city = u"Αθήνα"_s, .logoUrl = u"http://127.0.0.1:9/logos/kosmos.png"_s });
}

/// Values as a desktop would read them: nested maps and variants unwrapped, object paths as text.
QVariant plain(const QVariant &value)
{
    // Get replies with its value inside a variant. The content may itself still be undecoded,
    // hence the recursion instead of a plain return.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    // Decoding a map does not decode its values: Metadata inside a GetAll reply is a map within
    // the map, so each entry goes through again.
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = plain(*it);
        return map;
    }
    // Qt hands over compound values it has not decoded as QDBusArgument; anything else is a simple
    // value by now and passes unchanged.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;
    const auto argument = value.value<QDBusArgument>();
    // Only two compound signatures are told apart. A list of strings is returned as it is, and
    // whatever remains is read as a map from string to variant, so a property of another compound
    // type would need its own branch here.
    if (argument.currentSignature() == "as"_L1)
        return qdbus_cast<QStringList>(argument);
    return plain(qdbus_cast<QVariantMap>(argument));
}

/// Every PropertiesChanged the desktop receives from the player.
class Announcements : public QObject {
    Q_OBJECT

public:
    // The three arguments of one signal, in the order the bus sends them.
    struct Change {
        QString interface;
        QVariantMap changed;
        QStringList invalidated;
    };
    // Kept in order of arrival, because the replay in checkAnnouncementsLeadTo applies them one
    // after another.
    QList<Change> changes;

public Q_SLOTS:
    // The parameter types must agree with both the signal's signature and the SLOT text in
    // initTestCase, since Qt matches this connection by name at run time.
    void record(const QString &interface, const QVariantMap &changed, const QStringList &invalidated)
    {
        // Unwrapped in the same way as a GetAll reply, so that the two can be compared directly.
        changes.append({ interface, plain(changed).toMap(), invalidated });
    }
};

/// The handler, the controller and the session over them, as start-up builds them.
struct Rig {
    // Members are built from top to bottom and destroyed in reverse, so the order is part of the
    // design: the store needs the settings, the handler needs the clock and the cache directory,
    // and the controller needs the handler, the store and the clock.
    TempSettings settings;
    LocalStore store { settings.settings() };
    VirtualClock clock;
    QTemporaryDir cache;
    // The handler takes ownership in the next line but one. This pointer is kept only to steer the
    // fake and is valid as long as the handler lives.
    FakeAudioPlayer *player = new FakeAudioPlayer;
    RadioAudioHandler handler { std::unique_ptr<FakeAudioPlayer>(player), clock, { cache.path(), u":/"_s } };
    PlayerController controller;
    QObject owner;
    // Counted by the callbacks given to the session. They capture this, so a Rig has to stay where
    // it was built.
    int raises = 0;
    int quits = 0;
    QObject *session = nullptr;

    // The initial station is the one that is current before anything plays; nullopt leaves the
    // controller with nothing to start.
    explicit Rig(std::optional<Station> initial)
        : controller(handler, store, clock, std::move(initial))
    {
        // Attached in the body, when all members exist, because the session is given references to
        // the handler and the controller.
        session = brizolet::attachMediaSession(
            handler, controller, { .raise = [this] { ++raises; }, .quit = [this] { ++quits; } }, &owner);
    }

    ~Rig()
    {
        // The session goes first, while the handler and controller it was given still exist. This
        // also frees the bus name for the next Rig. A test that has deleted the session itself
        // must set the pointer to null.
        delete session;
        controller.dispose();
        handler.stop();
        // Runs out the remaining virtual timers before the members are destroyed. It ends when the
        // clock reports nothing left, so a timer that rearmed itself for ever would hang the test
        // here.
        while (clock.advanceToNext()) { }
    }

    /// Fails every load until the handler gives up after its three retries.
    void failUntilGivenUp()
    {
        // The bound is inclusive because the first load counts too: with three retries the loop
        // fails four loads. Moving the clock after each failure lets the wait before the next
        // attempt pass without real time.
        for (int attempt = 0; attempt <= RadioAudioHandler::maxRetries; ++attempt) {
            player->failLoad();
            clock.advanceToNext();
        }
    }

    /// Brings the player into one of the states the tables name.
    void reach(const QString &state)
    {
        // Both are states of a new Rig; the difference between them lies in the station passed to
        // the constructor.
        if (state == u"stopped"_s || state == u"no station"_s)
            return;
        // Playing without finishing the load leaves the controller connecting, which is why that
        // state has no branch below.
        controller.play(kosmos());
        if (state == u"playing"_s)
            player->completeLoad();
        else if (state == u"error"_s)
            failUntilGivenUp();
    }
};

void startChild(QProcess &process, const QString &program, const QStringList &arguments)
{
    // Runs in the child before the program starts and asks Linux to kill it when its parent dies,
    // so a crashed test leaves no daemon behind. It has to be set before start.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
}

} // namespace

class TestMpris : public QObject {
    Q_OBJECT

private:
    QProcess _bus;
    // Optional because the connection can be made only once the daemon has printed its address.
    std::optional<QDBusConnection> _desktop;
    Announcements _announcements;

    // Errors come back as a message of another type and are not raised, so callers that care
    // compare the reply's type with ReplyMessage.
    QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            MprisService::serviceName, MprisService::objectPath, interface, method);
        message.setArguments(arguments);
        // The session answers on this thread, so the call must keep the event loop running.
        return _desktop->call(message, QDBus::BlockWithGui, 10000);
    }

    QVariantMap all(const QString &interface)
    {
        const QDBusMessage reply = call(propertiesInterface, u"GetAll"_s, { interface });
        // An error gives an empty map, which differs from the full maps the tests expect and so
        // fails the comparison.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return plain(reply.arguments().value(0)).toMap();
    }

    QVariant property(const QString &name)
    {
        const QDBusMessage reply
            = call(propertiesInterface, u"Get"_s, { MprisService::playerInterface, name });
        return plain(reply.arguments().value(0));
    }

    bool setVolume(double volume)
    {
        // Set takes its value as a variant, so the number is wrapped; a bare double would give the
        // call a different signature.
        const QDBusMessage reply = call(propertiesInterface, u"Set"_s,
            { MprisService::playerInterface, u"Volume"_s, QVariant::fromValue(QDBusVariant(volume)) });
        // True means only that the call was answered without an error. The NaN row gets true as
        // well, although the volume stays as it was.
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    /// A round trip to the session: every signal it sent before has reached the desktop after it.
    void settle()
    {
        // The reply itself is not used. The bus keeps messages from one sender to one receiver in
        // order, so the reply cannot overtake earlier signals.
        all(MprisService::playerInterface);
        // Signals that have arrived may still be queued for the recorder; this runs its slot.
        QCoreApplication::processEvents();
    }

    /// Replays the announcements onto `before`: each names only properties whose value changed,
    /// and together they lead to what the session now reports.
    void checkAnnouncementsLeadTo(QVariantMap before, const QVariantMap &now)
    {
        // For example, a status going from Stopped to Playing and back to Stopped passes, as each
        // step differs from the one before, even though the end equals the start.
        for (const auto &change : std::as_const(_announcements.changes)) {
            QCOMPARE(change.interface, MprisService::playerInterface);
            // New values are expected in the signal itself, with no property merely marked as out
            // of date.
            QVERIFY(change.invalidated.isEmpty());
            QVERIFY(!change.changed.isEmpty());
            for (auto it = change.changed.cbegin(); it != change.changed.cend(); ++it) {
                QVERIFY2(before.value(it.key()) != it.value(), qPrintable(u"unchanged "_s + it.key()));
                // Stored at once, so the next announcement is judged against this value and not
                // against the starting one.
                before.insert(it.key(), it.value());
            }
        }
        // Catches the opposite case: a property that changed without being announced keeps its old
        // value here and makes the maps differ.
        QCOMPARE(before, now);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without forking, the daemon stays the direct child, so kill and the death signal reach
        // it. The address goes to standard output, where the next lines read it.
        startChild(_bus, u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address=1"_s });
        QVERIFY2(_bus.waitForReadyRead(10000), "dbus-daemon did not start");
        const QString address = QString::fromUtf8(_bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // The app's own session-bus connection is made at its first use, after this.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // A named connection of its own keeps the desktop apart from the app, so the messages
        // between them really pass through the daemon.
        _desktop = QDBusConnection::connectToBus(address, u"desktop"_s);
        QVERIFY(_desktop->isConnected());
        // The empty service name accepts any sender. The session's name comes and goes with every
        // Rig, while this subscription is made once for all tests.
        QVERIFY(_desktop->connect(QString(), MprisService::objectPath, propertiesInterface,
            u"PropertiesChanged"_s, &_announcements, SLOT(record(QString, QVariantMap, QStringList))));
    }

    void cleanupTestCase()
    {
        // The desktop leaves before its daemon is killed, and the wait lets the process end before
        // QProcess is destroyed.
        QDBusConnection::disconnectFromBus(u"desktop"_s);
        _bus.kill();
        _bus.waitForFinished(5000);
    }

    // Runs before every data row, so signals recorded in one row do not count in the next.
    void init() { _announcements.changes.clear(); }

    void rootInterface()
    {
        Rig rig(std::nullopt);
        QVERIFY(rig.session);
        // The maps are compared whole, so a property too many fails just like a missing one.
        const QVariantMap expected {
            { u"Identity"_s, u"Μπουλάκι"_s },
            { u"DesktopEntry"_s, u"app.brizolet.Brizolet"_s },
            { u"CanRaise"_s, true },
            { u"CanQuit"_s, true },
            { u"HasTrackList"_s, false },
            { u"SupportedUriSchemes"_s, QStringList() },
            { u"SupportedMimeTypes"_s, QStringList() },
        };
        QCOMPARE(all(MprisService::rootInterface), expected);

        QCOMPARE(call(MprisService::rootInterface, u"Raise"_s).type(), QDBusMessage::ReplyMessage);
        // The call returns after the session has answered, so the counters can be read at once.
        // Each method must move its own counter and leave the other alone.
        QCOMPARE(std::pair(rig.raises, rig.quits), std::pair(1, 0));
        QCOMPARE(call(MprisService::rootInterface, u"Quit"_s).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(std::pair(rig.raises, rig.quits), std::pair(1, 1));
    }

    void playerAtRest()
    {
        Rig rig(kosmos());
        // A remembered station makes CanPlay true, yet the metadata holds only the noTrack path
        // until playback is first asked for. The three equal rates mean that no other speed is
        // offered.
        const QVariantMap expected {
            { u"PlaybackStatus"_s, u"Stopped"_s },
            { u"Metadata"_s, QVariantMap { { u"mpris:trackid"_s, MprisService::noTrack } } },
            { u"Volume"_s, 1.0 },
            { u"Position"_s, qlonglong(0) },
            { u"Rate"_s, 1.0 },
            { u"MinimumRate"_s, 1.0 },
            { u"MaximumRate"_s, 1.0 },
            { u"CanPlay"_s, true },
            { u"CanPause"_s, true },
            { u"CanControl"_s, true },
            { u"CanSeek"_s, false },
            { u"CanGoNext"_s, false },
            { u"CanGoPrevious"_s, false },
        };
        QCOMPARE(all(MprisService::playerInterface), expected);
    }

    void announcesPlayback_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        // The property names in the final announcement only; the replay checks the earlier ones.
        QTest::addColumn<QStringList>("lastChanged");
        const Station station = kosmos();
        // In alphabetical order, because the keys of a QVariantMap come out sorted.
        const QStringList both { u"Metadata"_s, u"PlaybackStatus"_s };
        QTest::newRow("connecting") << QStringList { u"play"_s } << u"Playing"_s << station.name()
                                    << station.subtitle() << both;
        // Connecting and playing are both reported as Playing, so finishing the load announces
        // nothing and the last announcement is still the one from play.
        QTest::newRow("loaded: nothing new to say") << QStringList { u"play"_s, u"load"_s } << u"Playing"_s
                                                    << station.name() << station.subtitle() << both;
        QTest::newRow("a song: the station becomes the artist")
            << QStringList { u"play"_s, u"load"_s, u"song"_s } << u"Playing"_s << song << station.name()
            << QStringList { u"Metadata"_s };
        // The station's metadata was announced at play and survives the failure, so only the
        // status is left to change.
        QTest::newRow("given up after three retries")
            << QStringList { u"play"_s, u"give up"_s } << u"Stopped"_s << station.name() << station.subtitle()
            << QStringList { u"PlaybackStatus"_s };
        QTest::newRow("stopped") << QStringList { u"play"_s, u"load"_s, u"stop"_s } << u"Stopped"_s
                                 << station.name() << station.subtitle()
                                 << QStringList { u"PlaybackStatus"_s };
        // The title returns from the song to the station's name at the moment the status changes,
        // so one announcement carries both.
        QTest::newRow("stopped during a song drops it")
            << QStringList { u"play"_s, u"load"_s, u"song"_s, u"stop"_s } << u"Stopped"_s << station.name()
            << station.subtitle() << both;
    }

    void announcesPlayback()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QStringList, lastChanged);
        Rig rig(std::nullopt);
        // Read before the first step, as this is the state the announcements are replayed onto.
        const QVariantMap before = all(MprisService::playerInterface);

        for (const QString &step : std::as_const(steps)) {
            if (step == u"play"_s)
                rig.controller.play(kosmos());
            else if (step == u"load"_s)
                rig.player->completeLoad();
            else if (step == u"song"_s)
                rig.player->sendTitle(song);
            else if (step == u"give up"_s)
                rig.failUntilGivenUp();
            else if (step == u"stop"_s)
                rig.controller.toggle();
            // Changes of one step are announced together; each step has its own announcement.
            settle();
        }

        const QVariantMap now = all(MprisService::playerInterface);
        QCOMPARE(now.value(u"PlaybackStatus"_s).toString(), status);
        // The artist is a list even for one name, as the bus type of xesam:artist requires.
        const QVariantMap expectedMetadata {
            { u"mpris:trackid"_s, u"/app/brizolet/station/ert_3Akosmos"_s },
            { u"xesam:title"_s, title },
            { u"xesam:artist"_s, QStringList { artist } },
            { u"xesam:album"_s, u"Μπουλάκι"_s },
            { u"mpris:artUrl"_s, u"http://127.0.0.1:9/logos/kosmos.png"_s },
        };
        QCOMPARE(now.value(u"Metadata"_s).toMap(), expectedMetadata);

        // Comes before the next line because last() must not be called on an empty list.
        QVERIFY(!_announcements.changes.isEmpty());
        QCOMPARE(_announcements.changes.last().changed.keys(), lastChanged);
        checkAnnouncementsLeadTo(before, now);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("expected");
        // Loads and stops count what the method itself causes, not what it took to reach the
        // state.
        QTest::addColumn<int>("loads");
        QTest::addColumn<int>("stops");
        const QVariantList none;
        QTest::newRow("Play with nothing current")
            << u"no station"_s << u"Play"_s << none << u"stopped"_s << 0 << 0;
        QTest::newRow("PlayPause with nothing current")
            << u"no station"_s << u"PlayPause"_s << none << u"stopped"_s << 0 << 0;
        QTest::newRow("Play starts the last station")
            << u"stopped"_s << u"Play"_s << none << u"connecting"_s << 1 << 0;
        QTest::newRow("Play while playing") << u"playing"_s << u"Play"_s << none << u"playing"_s << 0 << 0;
        // The failed loads of the error state are not counted; Play must add exactly one new load.
        QTest::newRow("Play after an error tries again")
            << u"error"_s << u"Play"_s << none << u"connecting"_s << 1 << 0;
        QTest::newRow("PlayPause while stopped")
            << u"stopped"_s << u"PlayPause"_s << none << u"connecting"_s << 1 << 0;
        QTest::newRow("PlayPause while playing")
            << u"playing"_s << u"PlayPause"_s << none << u"stopped"_s << 0 << 1;
        QTest::newRow("Pause stops a live stream")
            << u"playing"_s << u"Pause"_s << none << u"stopped"_s << 0 << 1;
        QTest::newRow("Pause while connecting")
            << u"connecting"_s << u"Pause"_s << none << u"stopped"_s << 0 << 1;
        QTest::newRow("Pause while stopped") << u"stopped"_s << u"Pause"_s << none << u"stopped"_s << 0 << 0;
        QTest::newRow("Stop while playing") << u"playing"_s << u"Stop"_s << none << u"stopped"_s << 0 << 1;
        // The status stays at error, and the zero loads show that Stop does not act as a toggle,
        // which would start the station again.
        QTest::newRow("Stop after an error does not restart")
            << u"error"_s << u"Stop"_s << none << u"error"_s << 0 << 0;
        // From here on the methods have no effect on a live station. They must still be answered
        // without an error and leave status, loads and stops alone.
        QTest::newRow("Next") << u"playing"_s << u"Next"_s << none << u"playing"_s << 0 << 0;
        QTest::newRow("Previous") << u"playing"_s << u"Previous"_s << none << u"playing"_s << 0 << 0;
        QTest::newRow("Seek") << u"playing"_s << u"Seek"_s << QVariantList { qlonglong(5000000) }
                              << u"playing"_s << 0 << 0;
        // The arguments have the bus types the method declares, an object path and a 64-bit
        // integer, so the call finds it.
        QTest::newRow("SetPosition") << u"playing"_s << u"SetPosition"_s
                                     << QVariantList { QVariant::fromValue(
                                                           MprisService::trackIdOf(kosmos().id())),
                                            qlonglong(0) }
                                     << u"playing"_s << 0 << 0;
        QTest::newRow("OpenUri") << u"stopped"_s << u"OpenUri"_s
                                 << QVariantList { u"http://127.0.0.1:9/other"_s } << u"stopped"_s << 0 << 0;
    }

    void controls()
    {
        QFETCH(QString, state);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, expected);
        QFETCH(int, loads);
        QFETCH(int, stops);
        Rig rig(state == u"no station"_s ? std::nullopt : std::optional(kosmos()));
        rig.reach(state);
        // Taken after reach, which loads the station for every state but the stopped ones; the
        // checks below use the difference.
        const qsizetype loadsBefore = rig.player->loadedUrls().size();
        const int stopsBefore = rig.player->stopCount();

        const QDBusMessage reply = call(MprisService::playerInterface, method, arguments);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCoreApplication::processEvents();

        // The status is converted by number to the enum known to the meta-object system, so the
        // two enums must keep the same values. The key is then lowered to match the table. A value
        // without a key gives an empty text and fails the comparison.
        const char *status = QMetaEnum::fromType<PlayerController::Status>().valueToKey(
            int(static_cast<PlayerController::Status>(rig.controller.status())));
        QCOMPARE(QString::fromLatin1(status).toLower(), expected);
        QCOMPARE(rig.player->loadedUrls().size() - loadsBefore, loads);
        QCOMPARE(rig.player->stopCount() - stopsBefore, stops);
        // Rows with no load may have an empty list, so last() is used only when a load is
        // expected.
        if (loads)
            QCOMPARE(rig.player->loadedUrls().last(), kosmos().streamUrl());
    }

    void volumeFromTheBus_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<double>("sent");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("stored");
        QTest::newRow("a level") << false << 0.35 << 0.35 << true;
        // Clamped from 1.7 to 1.0, which is also the starting level, and still stored: a value
        // counts as set even when the level does not move.
        QTest::newRow("above one") << false << 1.7 << 1.0 << true;
        QTest::newRow("below zero") << false << -0.2 << 0.0 << true;
        QTest::newRow("while muted unmutes") << true << 0.5 << 0.5 << true;
        // The expected 1.0 is the untouched starting volume, and nothing is written.
        QTest::newRow("not a number is ignored")
            << false << std::numeric_limits<double>::quiet_NaN() << 1.0 << false;
    }

    void volumeFromTheBus()
    {
        QFETCH(bool, muted);
        QFETCH(double, sent);
        QFETCH(double, expected);
        QFETCH(bool, stored);
        Rig rig(kosmos());
        if (muted)
            rig.controller.toggleMute();
        QCOMPARE(rig.controller.muted(), muted);

        QVERIFY(setVolume(sent));
        QCOMPARE(rig.controller.volume(), expected);
        // An accepted value ends the mute: with muted and stored both true this expects false.
        QCOMPARE(rig.controller.muted(), muted && !stored);
        QCOMPARE(property(u"Volume"_s).toDouble(), expected);
        // Saving waits for volumeSaveDelay, so the virtual clock has to pass it before the flush;
        // otherwise the settings would be read too early.
        rig.clock.advance(PlayerController::volumeSaveDelay);
        rig.store.flush();
        QCOMPARE(rig.settings.reopen()->contains(u"volume"_s), stored);
        if (stored)
            QCOMPARE(rig.store.volume(), expected);
    }

    void volumeFromTheAppIsAnnounced()
    {
        Rig rig(kosmos());
        rig.controller.setVolume(0.6);
        settle();
        QCOMPARE(_announcements.changes.size(), 1);
        // Only the changed property is named, and the replay check is not needed for a single
        // value.
        QCOMPARE(_announcements.changes.first().changed, (QVariantMap { { u"Volume"_s, 0.6 } }));

        // Mute keeps the level, so the desktop hears nothing of it.
        rig.controller.toggleMute();
        // Without this round trip an unwanted announcement could still be under way, and the count
        // would stay at one by chance.
        settle();
        QCOMPARE(_announcements.changes.size(), 1);
    }

    void trackIds_data()
    {
        QTest::addColumn<QString>("stationId");
        QTest::addColumn<QString>("path");
        QTest::newRow("letters and digits") << u"kosmos936"_s << u"/app/brizolet/station/kosmos936"_s;
        // Object paths allow only letters, digits and the underscore, so any other byte becomes an
        // underscore and two capital hex digits: the colon turns into _3A and the hyphen into _2D.
        QTest::newRow("directory uuid")
            << u"rb:96062a7b-0601-11e8-ae97-52543be04c81"_s
            << u"/app/brizolet/station/rb_3A96062a7b_2D0601_2D11e8_2Dae97_2D52543be04c81"_s;
        QTest::newRow("an underscore is escaped too") << u"a_2D"_s << u"/app/brizolet/station/a_5F2D"_s;
        // Escaping works on UTF-8 bytes, so each of these letters takes two groups, the first
        // being CE 95.
        QTest::newRow("Greek, byte by byte") << u"ΕΡΤ"_s << u"/app/brizolet/station/_CE_95_CE_A1_CE_A4"_s;
        QTest::newRow("custom station address")
            << u"custom:http://x.gr/a b?c=1"_s
            << u"/app/brizolet/station/custom_3Ahttp_3A_2F_2Fx_2Egr_2Fa_20b_3Fc_3D1"_s;
        // A path may not end in an empty element, so a lone underscore stands in. It is free for
        // this use because a real underscore becomes _5F.
        QTest::newRow("empty") << QString() << u"/app/brizolet/station/_"_s;
    }

    void trackIds()
    {
        QFETCH(QString, stationId);
        QFETCH(QString, path);
        // An invalid path would come back empty.
        QCOMPARE(MprisService::trackIdOf(stationId).path(), path);
    }

    void trackIdsDoNotCollide()
    {
        // "a-" and "a_2D" would share a path if the escape character were left alone.
        const QStringList ids { u"a-"_s, u"a_2D"_s, u"a_"_s, u"a_5F"_s, QString(), u"_"_s };
        QSet<QString> paths;
        for (const QString &id : ids)
            paths.insert(MprisService::trackIdOf(id).path());
        // The set drops duplicates, so the sizes match only if all paths differ. Here "a-" gives
        // a_2D while "a_2D" gives a_5F2D, and the empty id gives _ while "_" gives _5F.
        QCOMPARE(paths.size(), ids.size());
    }

    void nameIsGivenBackWithTheSession()
    {
        QDBusConnectionInterface *const bus = _desktop->interface();
        {
            // The inner scope ends the Rig, and the session with it, before the name is looked up
            // again.
            Rig rig(std::nullopt);
            QVERIFY(rig.session);
            QVERIFY(bus->isServiceRegistered(MprisService::serviceName));
        }
        QVERIFY(!bus->isServiceRegistered(MprisService::serviceName));
    }

    void withoutABusTheAppGoesOn_data()
    {
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("name held by another client") << true;
        QTest::newRow("no bus at all") << false;
    }

    void withoutABusTheAppGoesOn()
    {
        QFETCH(bool, nameTaken);
        Rig rig(kosmos());
        // Deleted early to free the name for the desktop connection, and set to null because the
        // Rig's destructor deletes it again.
        delete rig.session;
        rig.session = nullptr;
        if (nameTaken) {
            QVERIFY(_desktop->registerService(MprisService::serviceName));
            QVERIFY(!brizolet::attachMediaSession(rig.handler, rig.controller, {}, &rig.owner));
            // The bus is shared by all tests, so the name has to be returned or later sessions
            // could not take it.
            QVERIFY(_desktop->unregisterService(MprisService::serviceName));
        } else {
            QTemporaryDir dir;
            const QString name = u"nowhere"_s;
            // The socket path lies in a new, empty directory where nothing listens, so this
            // connection is never established. Calling publish directly lets the test pass it in.
            QDBusConnection nowhere
                = QDBusConnection::connectToBus(u"unix:path="_s + dir.filePath(u"bus"_s), name);
            QVERIFY(!MprisService::publish(nowhere, rig.handler, rig.controller, {}));
            QDBusConnection::disconnectFromBus(name);
        }
        // A failed attempt must leave no half-built session under the owner.
        QVERIFY(rig.owner.children().isEmpty());
        // The player is unaffected.
        rig.controller.play(kosmos());
        rig.player->completeLoad();
        QCOMPARE(rig.controller.status(), PlayerStatus::playing);
    }
};

QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
