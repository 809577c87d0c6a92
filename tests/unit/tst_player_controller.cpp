// The player controller over a real handler and a fake player, in virtual time.
#include "audio/radio_audio_handler.h"
#include "data/local_store.h"
#include "fake_audio_player.h"
#include "state/player_controller.h"
#include "state/player_controller_qml.h"
#include "temp_settings.h"
#include "virtual_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::LocalStore;
using brizolet::PlayerController;
using brizolet::PlayerStatus;
using brizolet::RadioAudioHandler;
using brizolet::Station;
using brizolet::test::FakeAudioPlayer;
using brizolet::test::TempSettings;
using brizolet::test::VirtualClock;

namespace {

// The address is never expected to answer: the tests decide themselves when a load completes or
// fails, through the fake player.
Station kosmos()
{
    return Station(u"kosmos"_s, u"Κόσμος"_s, u"http://127.0.0.1:9/kosmos"_s, { .frequency = u"93,6"_s });
}

// A second station with a different id, for tests that switch stations or need a saved value that
// is recognisably not kosmos.
Station rythmos()
{
    return Station(u"rythmos"_s, u"Ρυθμός"_s, u"http://127.0.0.1:9/rythmos"_s);
}

// One complete setup per test. Member order matters: the store is built on the settings, and the
// handler's initialiser reads player, clock and cache, so those must be declared above it. The
// controller and its spy come last and are filled in by the constructor body, because the stored
// volume has to be written before the controller exists.
struct Rig {
    TempSettings settings;
    LocalStore store { settings.settings() };
    VirtualClock clock;
    QTemporaryDir cache;
    // A borrowed pointer. Ownership passes to the handler in the next member's initialiser, so the
    // rig must not delete it; it is kept here to drive loads and failures by hand.
    FakeAudioPlayer *player = new FakeAudioPlayer;
    RadioAudioHandler handler { std::unique_ptr<FakeAudioPlayer>(player), clock, { cache.path(), u":/"_s } };
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<QSignalSpy> changed;

    // Without arguments the rig is a first run: no current station and no volume in the settings.
    explicit Rig(std::optional<Station> initial = std::nullopt, std::optional<double> storedVolume = {})
    {
        // Must come before the controller is created, since the restored level is expected to be
        // in force as soon as construction ends.
        if (storedVolume)
            settings.settings()->setValue(u"volume"_s, *storedVolume);
        controller = std::make_unique<PlayerController>(handler, store, clock, std::move(initial));
        // Attached after construction, so signals sent while the controller is being built are not
        // counted.
        changed = std::make_unique<QSignalSpy>(controller.get(), &PlayerController::changed);
    }

    // The controller goes first so that it no longer reacts to the handler's stop. The clock then
    // runs forward until no timer is left, which lets delayed work finish while the handler and
    // the store still exist. A timer that rearmed itself for ever would hang here.
    ~Rig()
    {
        controller.reset();
        handler.stop();
        while (clock.advanceToNext()) { }
    }

    /// What the next run would read.
    [[nodiscard]] QVariant storedVolume()
    {
        // Flushing before the reopen makes the answer depend on what was handed to the store, not
        // on when it reaches the disk. An invalid QVariant therefore means that no volume was
        // written, which the delay tests rely on.
        store.flush();
        return settings.reopen()->value(u"volume"_s);
    }
    [[nodiscard]] std::optional<Station> lastStation() const { return store.loadLastStation(); }
};

} // namespace

// Each test builds its own Rig, so no station, volume or timer carries over to the next one. Time
// moves only when a test advances the virtual clock, which is why limits can be checked to the
// millisecond.
class TestPlayerController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A restored station becomes current without starting playback. The volume is read at both
    // ends, controller and player, to show that the stored value was also applied.
    void startsWithRestoredStationStopped()
    {
        Rig rig(kosmos(), 0.4);
        QCOMPARE(rig.controller->current(), std::optional<Station>(kosmos()));
        QCOMPARE(rig.controller->status(), PlayerStatus::stopped);
        QVERIFY(!rig.controller->song());
        QVERIFY(!rig.controller->error());
        QVERIFY(!rig.controller->sleepRemaining());
        QCOMPARE(rig.controller->volume(), 0.4); // the stored level reaches the handler
        QCOMPARE(rig.player->volume(), 0.4);

        // The handler has no station yet: the first toggle plays the current one and saves it.
        rig.controller->toggle();
        QCOMPARE(rig.controller->status(), PlayerStatus::connecting);
        // The whole list is compared, so a second load of the same address would fail the test as
        // well.
        QCOMPARE(rig.player->loadedUrls(), QStringList { kosmos().streamUrl() });
        QCOMPARE(rig.lastStation(), std::optional<Station>(kosmos()));
        rig.player->completeLoad();
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);
    }

    // With neither a restored nor a chosen station there is nothing to start, so toggle must not
    // notify, load or save.
    void toggleWithoutStationDoesNothing()
    {
        Rig rig;
        rig.controller->toggle();
        QCOMPARE(rig.changed->count(), 0);
        QVERIFY(rig.player->loadedUrls().isEmpty());
        QVERIFY(!rig.lastStation());
    }

    // Walks one station through connection, loss, three failed retries and a restart by toggle.
    void statusFollowsThePlaybackState()
    {
        Rig rig;
        QList<PlayerStatus> seen;
        // The changed signal also fires for things other than status, so a status is appended only
        // when it differs from the last one. The controller is the context object too, which ends
        // the connection when it is destroyed.
        QObject::connect(rig.controller.get(), &PlayerController::changed, rig.controller.get(), [&] {
            if (seen.isEmpty() || seen.last() != rig.controller->status())
                seen.append(rig.controller->status());
        });
        rig.controller->play(kosmos());
        rig.player->completeLoad();
        rig.player->failPlayback();
        // The waits match the retry delays: 2 s after the loss the first new load starts and
        // fails, the second follows 4 s later and the third 8 s after that. The third failure ends
        // the attempts, 14 s of virtual time after the loss.
        for (const auto wait : { 2s, 4s, 8s }) {
            rig.clock.advance(wait);
            rig.player->failLoad();
        }
        // The first entry is stopped because choosing the station notifies before connecting
        // begins. The retries add a single connecting entry, as repeats are collapsed above.
        QCOMPARE(seen,
            (QList<PlayerStatus> { PlayerStatus::stopped, PlayerStatus::connecting, PlayerStatus::playing,
                PlayerStatus::connecting, PlayerStatus::error }));
        QCOMPARE(
            rig.controller->error(), std::optional<QString>(u"Δεν ήταν δυνατή η σύνδεση με τον σταθμό"_s));

        // From the error, toggle restarts the same station in the handler without re-selecting it.
        rig.store.saveLastStation(rythmos()); // re-selecting the station would overwrite it
        rig.controller->toggle();
        QCOMPARE(rig.controller->status(), PlayerStatus::connecting);
        QVERIFY(!rig.controller->error());
        // Still the marker saved above, so the restart did not go through the path that saves a
        // station.
        QCOMPARE(rig.lastStation(), std::optional<Station>(rythmos()));
        rig.player->completeLoad();
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);
    }

    // The two rows cover a stop with the load still open and a stop after it has completed.
    void toggleStops_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("while connecting") << false;
        QTest::newRow("while playing") << true;
    }

    // Toggle means stop in both states. The station stays current, so another toggle has something
    // to start.
    void toggleStops()
    {
        QFETCH(bool, loaded);
        Rig rig;
        rig.controller->play(kosmos());
        if (loaded)
            rig.player->completeLoad();
        rig.controller->toggle();
        QCOMPARE(rig.controller->status(), PlayerStatus::stopped);
        // In the connecting row this shows that the open load was dropped; otherwise it could
        // still complete and start playback after the stop.
        QVERIFY(!rig.player->hasPendingLoad());
        QCOMPARE(rig.controller->current(), std::optional<Station>(kosmos()));
    }

    // A new choice does not wait for the load in progress: current and saved station change before
    // any load completes.
    void playWhileConnectingSwitchesAtOnce()
    {
        Rig rig;
        rig.controller->play(kosmos());
        // Drops the notifications of the first play, so the next count belongs to the switch
        // alone.
        rig.changed->clear();
        rig.controller->play(rythmos());
        // A lower bound, because a switch may notify more than once as station and status change.
        QVERIFY(rig.changed->count() >= 1);
        QCOMPARE(rig.controller->current(), std::optional<Station>(rythmos()));
        QCOMPARE(rig.lastStation(), std::optional<Station>(rythmos()));
        rig.player->completeLoad();
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);
        QCOMPARE(rig.clock.pendingCount(), 0); // the abandoned load left no retry behind
    }

    // The two custom stations share an id but differ in name and address, so an edited station is
    // still recognised as the current one.
    void isCurrentComparesIds()
    {
        Rig rig(Station::custom(u"Δικό μου"_s, u"http://127.0.0.1:9/a"_s, u"custom:1"_s));
        const Station edited = Station::custom(u"Άλλο όνομα"_s, u"http://127.0.0.1:9/b"_s, u"custom:1"_s);
        QVERIFY(rig.controller->isCurrent(edited));
        QVERIFY(!rig.controller->isCurrent(kosmos()));
        // Without a current station the answer is false for a real station too, rather than a
        // match on nothing.
        Rig empty;
        QVERIFY(!empty.controller->isCurrent(kosmos()));
    }

    // The song comes from the title the player reports. One title must give exactly one
    // notification.
    void songFollowsTheMediaItem()
    {
        Rig rig;
        rig.controller->play(kosmos());
        rig.player->completeLoad();
        rig.changed->clear();
        rig.player->sendTitle(u"Μίκης Θεοδωράκης - Άρνηση"_s);
        QCOMPARE(rig.controller->song(), std::optional<QString>(u"Μίκης Θεοδωράκης - Άρνηση"_s));
        QCOMPARE(rig.changed->count(), 1);
        rig.controller->toggle(); // the stop republishes the station without a song
        QVERIFY(!rig.controller->song());
    }

    // The handler's signals are sent again with the values it already holds. The controller has to
    // compare them with what it last showed, or views would refresh for nothing.
    void repeatedStateDoesNotNotify()
    {
        Rig rig;
        rig.controller->play(kosmos());
        rig.player->completeLoad();
        rig.changed->clear();
        Q_EMIT rig.handler.playbackStateChanged(rig.handler.playbackState());
        Q_EMIT rig.handler.mediaItemChanged(rig.handler.mediaItem());
        QCOMPARE(rig.changed->count(), 0);
    }

    // The level and the mute flag are separate: while muted the controller still reports 0.3
    // although the player is at 0.0, and that kept level is what unmuting restores.
    void volumeUnmutesAndMuteKeepsTheLevel()
    {
        Rig rig;
        rig.controller->setVolume(0.3);
        rig.controller->toggleMute();
        QVERIFY(rig.controller->muted());
        QCOMPARE(rig.controller->volume(), 0.3);
        QCOMPARE(rig.player->volume(), 0.0);
        rig.controller->toggleMute();
        QCOMPARE(rig.player->volume(), 0.3);

        rig.controller->toggleMute();
        rig.changed->clear();
        rig.controller->setVolume(0.6); // moving the level while muted unmutes first
        QVERIFY(!rig.controller->muted());
        QCOMPARE(rig.player->volume(), 0.6);
        // Unmuting and the new level arrive as one notification, not two.
        QCOMPARE(rig.changed->count(), 1);
    }

    // Storing waits for 500 ms without a change, so dragging a slider does not write at each step.
    void volumeDragWritesOnceAfterQuiet()
    {
        Rig rig;
        for (const double level : { 0.9, 0.8, 0.7, 0.6, 0.5 }) {
            // Each change restarts the wait. If the wait ran from the first change, at 0 ms, it
            // would end at 500 ms, inside the fifth pass, and the check below would find a value.
            rig.controller->setVolume(level);
            rig.clock.advance(100ms);
            QVERIFY(!rig.storedVolume().isValid());
        }
        rig.clock.advance(399ms); // 499 ms after the last change
        QVERIFY(!rig.storedVolume().isValid());
        rig.clock.advance(1ms);
        QCOMPARE(rig.storedVolume().toDouble(), 0.5);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    // 1.7 is limited to 1.0 both in the stored value and in the level reported. The 500 ms are the
    // quiet time before the write.
    void storedVolumeIsClamped()
    {
        Rig rig;
        rig.controller->setVolume(1.7);
        rig.clock.advance(500ms);
        QCOMPARE(rig.storedVolume().toDouble(), 1.0);
        QCOMPARE(rig.controller->volume(), 1.0);
    }

    // Follows the timer from start to stop: one notification per second, then a fade of 8 s that
    // begins at the deadline and ends in a stop.
    void sleepTimerCountsDownThenFades()
    {
        Rig rig;
        rig.controller->play(kosmos());
        rig.player->completeLoad();
        rig.changed->clear();

        // Each tick tells the countdown alone: nothing else that shows playback is re-read.
        PlayerController *controller = rig.controller.get();
        QSignalSpy sleepSpy(controller, &PlayerController::sleepRemainingChanged);
        // One spy for each other property signal; all must stay at zero while the countdown runs.
        QSignalSpy others[] = { { controller, &PlayerController::currentChanged },
            { controller, &PlayerController::statusChanged },
            { controller, &PlayerController::statusLineChanged },
            { controller, &PlayerController::songChanged }, { controller, &PlayerController::errorChanged },
            { controller, &PlayerController::volumeChanged },
            { controller, &PlayerController::mutedChanged } };
        rig.controller->setSleepTimer(std::optional<std::chrono::milliseconds>(15min));
        QCOMPARE(rig.controller->sleepRemaining(), std::optional<std::chrono::milliseconds>(15min));
        QCOMPARE(rig.changed->count(), 1);
        rig.clock.advance(1s);
        QCOMPARE(rig.controller->sleepRemaining(), std::optional<std::chrono::milliseconds>(15min - 1s));
        QCOMPARE(rig.changed->count(), 2);
        // Adds 898 ticks. With one notification for setting the timer and one for the first second
        // that makes 900, and 899 s of the 900 have passed.
        rig.clock.advance(15min - 2s);
        QCOMPARE(rig.controller->sleepRemaining(), std::optional<std::chrono::milliseconds>(1s));
        QCOMPARE(rig.changed->count(), 900);
        QCOMPARE(sleepSpy.count(), 900);
        for (const QSignalSpy &other : others)
            QCOMPARE(other.count(), 0);
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);

        rig.clock.advance(1s); // the deadline: the timer clears and the fade begins
        QVERIFY(!rig.controller->sleepRemaining());
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);
        // One millisecond short of the fade's end the station must still count as playing.
        rig.clock.advance(7999ms);
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);
        rig.clock.advance(1ms);
        QCOMPARE(rig.controller->status(), PlayerStatus::stopped);
        // The fade lowers the player's volume on its way, so the full level has to be back after
        // the stop or the next play would be silent.
        QCOMPARE(rig.player->volume(), 1.0);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    // Cancelling notifies once and leaves playback alone.
    void sleepTimerCancelled()
    {
        Rig rig;
        rig.controller->play(kosmos());
        rig.player->completeLoad();
        rig.controller->setSleepTimer(std::optional<std::chrono::milliseconds>(15min));
        rig.clock.advance(10min);
        rig.changed->clear();
        rig.controller->cancelSleepTimer();
        QVERIFY(!rig.controller->sleepRemaining());
        QCOMPARE(rig.changed->count(), 1);
        // Five minutes were left, so this runs well past the old deadline and the fade: a tick or
        // stop left behind would show up here.
        rig.clock.advance(30min);
        QCOMPARE(rig.changed->count(), 1);
        QCOMPARE(rig.controller->status(), PlayerStatus::playing);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    void controllerTornDownWhileAPlayIsPending()
    {
        // The view tree may go while the handler, which lives on, is still loading.
        Rig rig;
        rig.controller->play(kosmos());
        rig.controller->setVolume(0.5);
        // At this point both a load and a delayed volume write are pending, and neither may reach
        // the destroyed controller.
        rig.controller.reset();
        // The load finishes with nobody listening; the handler must still reach ready by itself.
        rig.player->completeLoad();
        QCOMPARE(rig.handler.playbackState().processingState, brizolet::AudioProcessingState::ready);
    }

    // QML must use the controller the program has already built, not create one of its own, so
    // changes made from QML show in the same object.
    void qmlSeesTheStartUpInstance()
    {
        Rig rig(kosmos());
        brizolet::PlayerControllerSingleton::instance = rig.controller.get();
        // Declared after the rig and before the engine. Destruction runs in reverse, so the QML
        // objects go first, then the pointer is cleared, and the controller is destroyed last.
        const auto reset = qScopeGuard([] { brizolet::PlayerControllerSingleton::instance = nullptr; });
        QQmlEngine engine;
        // Lets the engine find the Brizolet module among the compiled-in resources.
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Brizolet
            QtObject {
                property int status: PlayerController.status
                property bool hasCurrent: PlayerController.hasCurrent
                property string name: PlayerController.current.name
                property real volume: PlayerController.volume
                property double sleepRemaining: PlayerController.sleepRemaining
                function press() { PlayerController.toggle() }
                function lower() { PlayerController.setVolume(0.25) }
                function sleepSoon() { PlayerController.setSleepTimer(15) }
            })",
            QUrl(u"qrc:/test.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("status").toInt(), int(PlayerController::Status::Stopped));
        QCOMPARE(object->property("hasCurrent").toBool(), true);
        QCOMPARE(object->property("name").toString(), u"Κόσμος"_s);
        // A plain number cannot be empty, so QML sees -1 when no timer is set.
        QCOMPARE(object->property("sleepRemaining").toDouble(), -1.0);

        // Goes through the QML function; the bound status read next shows that the change signal
        // also updated the binding.
        QMetaObject::invokeMethod(object.get(), "press");
        QCOMPARE(object->property("status").toInt(), int(PlayerController::Status::Connecting));
        QMetaObject::invokeMethod(object.get(), "lower");
        QCOMPARE(object->property("volume").toDouble(), 0.25);
        QMetaObject::invokeMethod(object.get(), "sleepSoon");
        // QML passes minutes and reads milliseconds: 15 becomes 900000.
        QCOMPARE(object->property("sleepRemaining").toDouble(), 15 * 60 * 1000.0);
        rig.controller->cancelSleepTimer();
    }

    // After dispose the object still exists and can be asked, but it no longer has timers and no
    // longer follows the handler.
    void disposeDropsTimersAndSubscriptions()
    {
        Rig rig;
        // Leaves a delayed write pending, so that dispose has a volume timer to drop besides the
        // sleep timer.
        rig.controller->setVolume(0.2);
        rig.controller->setSleepTimer(std::optional<std::chrono::milliseconds>(1min));
        rig.controller->dispose();
        QCOMPARE(rig.clock.pendingCount(), 0);
        rig.changed->clear();
        // Plays through the handler directly; a controller still subscribed would notify and leave
        // stopped.
        rig.handler.playStation(kosmos());
        rig.player->completeLoad();
        QCOMPARE(rig.changed->count(), 0);
        QCOMPARE(rig.controller->status(), PlayerStatus::stopped);
        // Twice the quiet time, so a write that had survived would be in the settings by now.
        rig.clock.advance(1s);
        QVERIFY(!rig.storedVolume().isValid());
    }
};

QTEST_GUILESS_MAIN(TestPlayerController)
#include "tst_player_controller.moc"
