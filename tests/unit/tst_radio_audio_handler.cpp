// The radio handler's state machine against a fake player, in virtual time.
#include "audio/radio_audio_handler.h"
#include "fake_audio_player.h"
#include "virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::AudioProcessingState;
using brizolet::MediaAction;
using brizolet::MediaIcon;
using brizolet::MediaItem;
using brizolet::PlaybackError;
using brizolet::PlaybackState;
using brizolet::RadioAudioHandler;
using brizolet::Station;
using brizolet::test::FakeAudioPlayer;
using brizolet::test::VirtualClock;

// The data tables below have columns of this type, and QTest::addColumn accepts only types the
// meta-type system knows.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Has both a frequency and a city, so the artist line of its media item reads "97,5 · Αθήνα". The
// tests compare this address with what the fake player recorded.
Station loveRadio()
{
    return Station(u"love"_s, u"Love Radio"_s, u"http://127.0.0.1:9/love"_s,
        { .frequency = u"97,5"_s, .city = u"Αθήνα"_s });
}

// Has no frequency, so its artist line must be the city alone, with no separator in front of it.
Station melodia()
{
    return Station(u"melodia"_s, u"Μελωδία"_s, u"http://127.0.0.1:9/melodia"_s, { .city = u"Αθήνα"_s });
}

/// A handler over a fake player, with everything it publishes recorded.
struct Rig {
    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the clock and both folders exist before the handler is given them and outlive
    // it.
    VirtualClock clock;
    QTemporaryDir cache;
    QTemporaryDir assets;
    // A borrowed pointer for driving and inspecting the fake. Ownership passes to the unique_ptr
    // handed to the handler on the next line, so the rig must not delete it.
    FakeAudioPlayer *player = new FakeAudioPlayer;
    // The asset folder is passed with a trailing slash and the cache folder without one. The
    // artwork tests build their expected paths on that.
    RadioAudioHandler handler { std::unique_ptr<FakeAudioPlayer>(player), clock,
        { cache.path(), assets.path() + u"/"_s } };
    QList<PlaybackState> states;
    QList<std::optional<MediaItem>> items;

    // Connecting happens once the handler is built, so both lists start empty and hold only what a
    // test provokes. Everything lives on one thread, so the lambdas run during the emit and a test
    // can look at the lists right after a call, with no event loop.
    Rig()
    {
        QObject::connect(&handler, &RadioAudioHandler::playbackStateChanged, &handler,
            [this](const PlaybackState &state) { states.append(state); });
        QObject::connect(&handler, &RadioAudioHandler::mediaItemChanged, &handler,
            [this](const std::optional<MediaItem> &item) { items.append(item); });
    }

    // This body runs before any member is destroyed, so whatever the stop publishes still finds
    // the two lists alive.
    ~Rig()
    {
        // No coroutine may be left waiting on the player when the test ends.
        handler.stop();
        // A stop does not wake a fade step that is already waiting. Moving virtual time from one
        // due moment to the next lets such a step run and its loop end.
        while (clock.advanceToNext()) { }
    }

    [[nodiscard]] const PlaybackState &state() const { return handler.playbackState(); }
    // Gives nullopt both when no item is published and when the item has no "song" entry. Tests
    // for a dropped song therefore check that the key is gone; an empty string under it would
    // still count as a song.
    [[nodiscard]] std::optional<QString> song() const
    {
        const auto &item = handler.mediaItem();
        if (!item || !item->extras.contains(u"song"_s))
            return std::nullopt;
        return item->extras.value(u"song"_s).toString();
    }

    // Takes the handler all the way to ready. playStation leaves a load open in the fake, and
    // completeLoad finishes it. Each call adds one entry to the loaded addresses, which is why
    // later checks either expect that first load or take the count as a baseline.
    void startPlaying(const Station &station = loveRadio())
    {
        handler.playStation(station);
        player->completeLoad();
    }
};

// The same published state covers an open load and the wait before a retry, so tests call this in
// both phases. A failed check returns from this helper only: the test is marked as failed, but its
// remaining lines still run.
void verifyLoading(const PlaybackState &state)
{
    QCOMPARE(state.processingState, AudioProcessingState::loading);
    QVERIFY(state.playing);
    QCOMPARE(state.controls.size(), 1);
    // Action and icon differ here: the button sends pause but is drawn as stop. After the handler
    // gives up, both are play.
    QCOMPARE(state.controls.first().action, MediaAction::pause);
    QCOMPARE(state.controls.first().icon, MediaIcon::stop);
    QVERIFY(!state.error);
}

} // namespace

class TestRadioAudioHandler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no station chosen there is nothing to start, so play() must neither publish nor load.
    // Even a repeated idle state would fail the test, because the recorded lists have to stay
    // empty.
    void playBeforeAnyStationDoesNothing()
    {
        Rig rig;
        rig.handler.play();
        QVERIFY(rig.states.isEmpty());
        QVERIFY(rig.items.isEmpty());
        QVERIFY(rig.player->loadedUrls().isEmpty());
        QCOMPARE(rig.state().processingState, AudioProcessingState::idle);
        QVERIFY(!rig.state().playing);
        QVERIFY(rig.state().controls.isEmpty());
    }

    void playStationPublishesItemThenLoadingThenPlaying()
    {
        Rig rig;
        rig.handler.playStation(loveRadio());

        QCOMPARE(rig.items.size(), 1);
        // Copied, since the recording list may grow while the test goes on.
        const MediaItem item = *rig.items.first();
        QCOMPARE(item.id, u"http://127.0.0.1:9/love"_s);
        QCOMPARE(item.title, u"Love Radio"_s);
        QCOMPARE(item.artist, u"97,5 · Αθήνα"_s);
        QVERIFY(item.live);
        QVERIFY(item.playable);
        // The whole map is compared, so a "song" entry present before any title has arrived would
        // fail here.
        QCOMPARE(item.extras, (QVariantMap { { u"stationId"_s, u"love"_s } }));

        // Loading is published before the player has the stream.
        QVERIFY(!rig.states.isEmpty());
        // Looks at the first recorded state and not the current one, which shows that loading was
        // the very first thing published.
        verifyLoading(rig.states.first());
        QCOMPARE(rig.player->loadedUrls(), QStringList { u"http://127.0.0.1:9/love"_s });
        // The address has been handed over, but play must wait until the load has finished.
        QCOMPARE(rig.player->playCount(), 0);

        rig.player->completeLoad();
        QCOMPARE(rig.player->playCount(), 1);
        QCOMPARE(rig.state().processingState, AudioProcessingState::ready);
        QVERIFY(rig.state().playing);
        QCOMPARE(rig.state().controls.first().action, MediaAction::pause);
        QCOMPARE(rig.state().systemActions, QList<MediaAction> { MediaAction::stop });
        // The number is an index into the controls, so 0 selects the pause button checked above.
        QCOMPARE(rig.state().compactActionIndices, QList<int> { 0 });
        // Nothing between loading and playing looked like a stop.
        for (const PlaybackState &state : std::as_const(rig.states))
            QVERIFY(state.playing);
    }

    // Follows one start through its whole retry budget. With every load failing at once, loads
    // begin at 0, 2, 6 and 14 seconds of virtual time, and the fourth failure ends in the error
    // state.
    void threeRetriesThenGiveUp()
    {
        Rig rig;
        rig.handler.playStation(loveRadio());
        for (const auto wait : { 2s, 4s, 8s }) {
            // Taken before the failure, so the checks below show that failing alone starts no
            // load.
            const auto attempts = rig.player->loadedUrls().size();
            rig.player->failLoad();
            verifyLoading(rig.state());
            QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(wait));
            // Stopping one millisecond short proves the wait is not shorter than announced. The
            // last millisecond must then start exactly one load.
            rig.clock.advance(wait - 1ms);
            QCOMPARE(rig.player->loadedUrls().size(), attempts);
            verifyLoading(rig.state());
            rig.clock.advance(1ms);
            QCOMPARE(rig.player->loadedUrls().size(), attempts + 1);
        }
        // A baseline, because the player may have been stopped before this point. Giving up must
        // add exactly one stop.
        const int stops = rig.player->stopCount();
        rig.player->failLoad();

        QCOMPARE(rig.state().processingState, AudioProcessingState::error);
        QCOMPARE(rig.state().error, std::optional<PlaybackError>(PlaybackError::stationUnreachable));
        QVERIFY(!rig.state().playing);
        QCOMPARE(rig.state().controls.size(), 1);
        QCOMPARE(rig.state().controls.first().action, MediaAction::play);
        QCOMPARE(rig.state().controls.first().icon, MediaIcon::play);
        QCOMPARE(rig.player->stopCount(), stops + 1);
        // One first attempt plus three retries.
        QCOMPARE(rig.player->loadedUrls().size(), 4);
        // No further wait may be scheduled after giving up, or the error would turn back into
        // loading by itself.
        QCOMPARE(rig.clock.pendingCount(), 0);

        // The error stays published until the next start, which clears it.
        rig.clock.advance(60s);
        QCOMPARE(rig.state().processingState, AudioProcessingState::error);
        // play() needs no station argument here: the handler still has the one that failed and
        // begins a new attempt with it.
        rig.handler.play();
        verifyLoading(rig.state());
        rig.player->completeLoad();
        QCOMPARE(rig.state().processingState, AudioProcessingState::ready);
    }

    void failuresCountOncePerAttempt_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("stream ends") << 0;
        QTest::newRow("error while playing") << 1;
        QTest::newRow("load fails") << 2;
    }

    // However an attempt fails, it must use up one retry and no more. A stream that ends, an error
    // during playback and a failed load all have to leave the same picture: loading published and
    // a single wait of 2 seconds.
    void failuresCountOncePerAttempt()
    {
        QFETCH(int, kind);
        Rig rig;
        rig.handler.playStation(loveRadio());
        // A load can fail only while it is open, so this kind skips completeLoad. The other two
        // need a stream that is already playing.
        if (kind == 2) {
            rig.player->failLoad();
        } else {
            rig.player->completeLoad();
            if (kind == 0)
                rig.player->endStream();
            else
                rig.player->failPlayback();
        }
        verifyLoading(rig.state());
        // If one failure were counted twice, the wait would already be 4 seconds, or a second wait
        // would be pending.
        QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(2s));
        QCOMPARE(rig.clock.pendingCount(), 1);
    }

    // Reaching ready must forget earlier failures. Two attempts fail and the third succeeds;
    // without the reset, the next drop would wait 8 seconds and the failure after it would end in
    // error.
    void readyRestoresTheRetryBudget()
    {
        Rig rig;
        rig.handler.playStation(loveRadio());
        rig.player->failLoad();
        rig.clock.advance(2s);
        rig.player->failLoad();
        rig.clock.advance(4s);
        rig.player->completeLoad(); // ready after two failures
        QCOMPARE(rig.state().processingState, AudioProcessingState::ready);

        // The stream drops later: three fresh retries, starting again at 2 s.
        rig.player->endStream();
        // The dropped stream is the first failure, so each pass waits for a retry and fails it.
        // The third pass is the fourth failure since ready and brings the error.
        for (const auto wait : { 2s, 4s, 8s }) {
            QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(wait));
            rig.clock.advance(wait);
            rig.player->failLoad();
        }
        QCOMPARE(rig.state().processingState, AudioProcessingState::error);
        // Three loads up to the success (one first attempt and two retries), then three retries
        // after the drop.
        QCOMPARE(rig.player->loadedUrls().size(), 3 + 3);
    }

    // "returns" counts how often the network goes away and comes back after the handler has given
    // up. "newLoads" is the total number of loads this causes, not the number for each return.
    void networkReturnRetriesOnce_data()
    {
        QTest::addColumn<bool>("offlineWhenGivingUp");
        QTest::addColumn<bool>("stoppedAfterwards");
        QTest::addColumn<int>("returns");
        QTest::addColumn<int>("newLoads");
        QTest::newRow("gave up offline, network returns") << true << false << 1 << 1;
        QTest::newRow("gave up offline, network returns twice") << true << false << 2 << 1;
        // Giving up while online means the network was not what was missing, so its coming back
        // must not restart the station.
        QTest::newRow("gave up online, network flaps") << false << false << 1 << 0;
        QTest::newRow("gave up offline, listener stopped") << true << true << 1 << 0;
    }

    // Drives the handler into the error state, then toggles the network. A new attempt is due only
    // if the handler was offline when it gave up and the listener has not stopped it since.
    void networkReturnRetriesOnce()
    {
        QFETCH(bool, offlineWhenGivingUp);
        QFETCH(bool, stoppedAfterwards);
        QFETCH(int, returns);
        QFETCH(int, newLoads);
        Rig rig;
        rig.handler.playStation(loveRadio());
        // The network goes away before the first failure, so the handler is still offline at the
        // fourth one, when it gives up.
        if (offlineWhenGivingUp)
            rig.handler.setNetworkReachable(false);
        for (const auto wait : { 2s, 4s, 8s }) {
            rig.player->failLoad();
            rig.clock.advance(wait);
        }
        rig.player->failLoad();
        QCOMPARE(rig.state().processingState, AudioProcessingState::error);
        if (stoppedAfterwards)
            rig.handler.stop();
        // Read after the optional stop, so only loads caused by the returning network are counted.
        const auto attempts = rig.player->loadedUrls().size();

        for (int i = 0; i < returns; ++i) {
            // In the offline rows the first of these calls changes nothing. It is repeated so that
            // each pass is a complete loss and return.
            rig.handler.setNetworkReachable(false);
            rig.handler.setNetworkReachable(true);
            // Some rows expect no load, so there may be none to finish. Where there is one,
            // finishing it makes the station play, and a second return then finds nothing left to
            // restart: two returns, one load.
            if (rig.player->hasPendingLoad())
                rig.player->completeLoad();
        }
        QCOMPARE(rig.player->loadedUrls().size(), attempts + newLoads);
        if (newLoads > 0) {
            QCOMPARE(rig.state().processingState, AudioProcessingState::ready);
            QVERIFY(!rig.state().error);
        }
    }

    // "before" picks the situation the computer goes to sleep in. 0 is plain playing, which the
    // switch in the test leaves to its default case.
    void wakeRestartsAStationMeantToPlay_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("playing") << 0 << true;
        QTest::newRow("waiting to retry") << 1 << true;
        QTest::newRow("stopped") << 2 << false;
        QTest::newRow("gave up") << 3 << false;
    }

    // Waking must restart a station the listener still expects to hear, whether it was playing or
    // between retries. It must leave alone one that was stopped or has given up.
    void wakeRestartsAStationMeantToPlay()
    {
        QFETCH(int, before);
        QFETCH(bool, restarts);
        Rig rig;
        rig.startPlaying();
        switch (before) {
        case 1:
            // Leaves a 2 second retry pending. Waking has to replace that wait and not add to it,
            // which the check for zero pending waits below confirms.
            rig.player->failPlayback();
            break;
        case 2:
            rig.handler.stop();
            break;
        case 3:
            // The station was ready before, so the retry budget is full. This failure and the
            // three failed retries use it up.
            rig.player->failPlayback();
            for (const auto wait : { 2s, 4s, 8s }) {
                rig.clock.advance(wait);
                rig.player->failLoad();
            }
            QCOMPARE(rig.state().processingState, AudioProcessingState::error);
            break;
        default:
            break;
        }
        const auto attempts = rig.player->loadedUrls().size();
        rig.handler.setSystemSleeping(true);
        // Going to sleep must not load anything; only waking may.
        QCOMPARE(rig.player->loadedUrls().size(), attempts);
        rig.handler.setSystemSleeping(false);
        // At once: no back-off wait, no stale retry left behind.
        QCOMPARE(rig.player->loadedUrls().size(), attempts + (restarts ? 1 : 0));
        if (restarts) {
            QCOMPARE(rig.clock.pendingCount(), 0);
            rig.player->completeLoad();
            QCOMPARE(rig.state().processingState, AudioProcessingState::ready);
        }
    }

    // Stopping in the middle of a load makes that load end early. The handler must tell this from
    // a failure: it goes to idle, without an error and without another retry.
    void stopDuringLoad()
    {
        Rig rig;
        rig.handler.playStation(loveRadio());
        rig.player->failLoad();
        rig.clock.advance(2s); // the retry is loading now
        QVERIFY(rig.player->hasPendingLoad());

        rig.handler.stop();
        QVERIFY(!rig.player->hasPendingLoad());
        QCOMPARE(rig.state().processingState, AudioProcessingState::idle);
        QVERIFY(!rig.state().playing);
        QCOMPARE(rig.state().controls.first().action, MediaAction::play);
        QCOMPARE(rig.clock.pendingCount(), 0); // the interrupted load scheduled no retry
        // The station's item survives a stop, so there is still something to show beside the play
        // button.
        QCOMPARE(rig.handler.mediaItem()->title, u"Love Radio"_s);
        // The interrupted load must not go on to play once it returns.
        QCOMPARE(rig.player->playCount(), 0);
    }

    void stopCancelsPendingRetry()
    {
        Rig rig;
        rig.startPlaying();
        rig.player->failPlayback();
        QCOMPARE(rig.clock.pendingCount(), 1);
        rig.handler.stop();
        QCOMPARE(rig.clock.pendingCount(), 0);
        // Longer than the whole back-off of 2 + 4 + 8 seconds, so a retry that survived the stop
        // would show up as a second load.
        rig.clock.advance(30s);
        QCOMPARE(rig.player->loadedUrls().size(), 1);
        QCOMPARE(rig.state().processingState, AudioProcessingState::idle);
    }

    // Two starts in a row leave two loads, of which only the newer may have an effect. The older
    // one must not call play, publish an error or bring back its own item.
    void newerPlayStationSupersedesOlderLoad()
    {
        Rig rig;
        rig.handler.playStation(loveRadio());
        rig.handler.playStation(melodia());
        // The older load ended as interrupted: no error, no retry.
        QCOMPARE(rig.clock.pendingCount(), 0);
        verifyLoading(rig.state());
        // Finishes the load of the second station, the only one still open.
        rig.player->completeLoad();

        QCOMPARE(rig.player->loadedUrls(),
            (QStringList { u"http://127.0.0.1:9/love"_s, u"http://127.0.0.1:9/melodia"_s }));
        // Would be 2 if the older start had also carried on to play.
        QCOMPARE(rig.player->playCount(), 1);
        QCOMPARE(rig.state().processingState, AudioProcessingState::ready);
        QCOMPARE(rig.handler.station()->id(), u"melodia"_s);
        QCOMPARE(rig.handler.mediaItem()->title, u"Μελωδία"_s);
        QCOMPARE(rig.handler.mediaItem()->artist, u"Αθήνα"_s);
    }

    // Muting sets the player to 0 but leaves the handler's own level at 0.6. Starting a station
    // lifts the mute and hands that level back to the player.
    void mutedThenPlayStationUnmutes()
    {
        Rig rig;
        rig.handler.setVolume(0.6);
        rig.handler.setMuted(true);
        QCOMPARE(rig.player->volume(), 0.0);
        rig.startPlaying();
        QVERIFY(!rig.handler.muted());
        QCOMPARE(rig.player->volume(), 0.6);
        QCOMPARE(rig.handler.volume(), 0.6);
    }

    void volumeIsClampedAndKeptThroughMute_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stored");
        QTest::newRow("above one") << 1.7 << 1.0;
        QTest::newRow("below zero") << -0.2 << 0.0;
        QTest::newRow("inside") << 0.35 << 0.35;
    }

    // Checks the limits twice: with sound on, where the player gets the clamped level at once, and
    // while muted, where it gets it only when the mute is lifted. A request of 1.7 is stored as
    // 1.0 in both cases.
    void volumeIsClampedAndKeptThroughMute()
    {
        QFETCH(double, requested);
        QFETCH(double, stored);
        Rig rig;
        rig.handler.setVolume(requested);
        QCOMPARE(rig.handler.volume(), stored);
        QCOMPARE(rig.player->volume(), stored);

        // No row stores 0.9, so the level heard at the end must come from the call made while
        // muted.
        rig.handler.setVolume(0.9);
        rig.handler.setMuted(true);
        rig.handler.setVolume(requested);
        QCOMPARE(rig.player->volume(), 0.0); // muted: the new level waits
        QCOMPARE(rig.handler.volume(), stored);
        rig.handler.setMuted(false);
        QCOMPARE(rig.player->volume(), stored);
    }

    // A fade takes 8 seconds in 20 steps, one every 400 ms, and the first step comes after 400 ms.
    // From 0.8 the player gets 0.76, 0.72 and so on down to 0, then the stop, then 0.8 again for
    // the next start.
    void fadeLowersInTwentyStepsThenStopsAndRestores()
    {
        Rig rig;
        rig.handler.setVolume(0.8);
        rig.startPlaying();
        const int stops = rig.player->stopCount();
        rig.player->sendTitle(u"Song"_s);
        // Setting the volume and starting the station may already have written levels, so the
        // fade's own entries are counted from here.
        const auto before = rig.player->volumeHistory().size();

        rig.handler.fadeOutAndStop();
        rig.clock.advance(7999ms);
        QCOMPARE(rig.player->stopCount(), stops);
        // The nineteenth step falls at 7600 ms and the twentieth at 8000 ms, so one millisecond
        // before the end exactly 19 have run.
        QCOMPARE(rig.player->volumeHistory().size(), before + 19);
        rig.clock.advance(1ms);

        const QList<double> steps = rig.player->volumeHistory().mid(before);
        // Twenty steps down and one entry for restoring the level.
        QCOMPARE(steps.size(), 21);
        // Fractions such as 1/20 are not exact in binary, hence the small tolerance. The step's
        // index is printed when one is off.
        for (int i = 0; i < 20; ++i)
            QVERIFY2(qAbs(steps.at(i) - 0.8 * (1.0 - (i + 1) / 20.0)) < 1e-9, qPrintable(QString::number(i)));
        QCOMPARE(steps.at(19), 0.0);
        QCOMPARE(steps.last(), 0.8); // restored after the stop
        QCOMPARE(rig.player->stopCount(), stops + 1);
        // The fade changes only what the player is told. The handler's own level stays put
        // throughout, so a volume display would not move.
        QCOMPARE(rig.handler.volume(), 0.8);
        QCOMPARE(rig.state().processingState, AudioProcessingState::idle);
        QVERIFY(!rig.song()); // the stop drops the song
    }

    // Each step and the final restore must respect the mute. If either used the stored 0.7, there
    // would be a burst of sound during the fade or after it.
    void fadeWhileMutedStaysSilent()
    {
        Rig rig;
        rig.handler.setVolume(0.7);
        rig.startPlaying();
        rig.handler.setMuted(true);
        const auto before = rig.player->volumeHistory().size();

        rig.handler.fadeOutAndStop();
        rig.clock.advance(8s);
        const QList<double> steps = rig.player->volumeHistory().mid(before);
        // The usual 20 steps plus the restore, all of them 0.
        QCOMPARE(steps, QList<double>(21, 0.0));
        QVERIFY(!rig.player->playing());
        QVERIFY(rig.handler.muted());
        QCOMPARE(rig.handler.volume(), 0.7);
    }

    // With nothing to fade, the handler must skip the 8 second loop: no step is scheduled, the
    // stop reaches the player at once, and the level stays at 0.5.
    void fadeWhenNothingPlaysStopsAtOnce()
    {
        Rig rig;
        rig.handler.setVolume(0.5);
        rig.handler.fadeOutAndStop();
        QCOMPARE(rig.clock.pendingCount(), 0);
        QCOMPARE(rig.player->stopCount(), 1);
        QCOMPARE(rig.player->volumeHistory().last(), 0.5);
    }

    // A stop during a fade must end it early. The step already waiting still wakes up, but
    // afterwards no further step is pending and the player is not left at a lowered level.
    void stopDuringFadeEndsTheLoop()
    {
        Rig rig;
        rig.startPlaying();
        rig.handler.fadeOutAndStop();
        rig.clock.advance(1200ms); // three steps
        rig.handler.stop();
        rig.clock.advance(400ms); // the pending step runs, then the loop sees the stop
        QCOMPARE(rig.clock.pendingCount(), 0);
        // This test sets no volume, so 1.0 is the level the handler starts with. Being the last
        // entry, it shows that no lowered step came after the restore.
        QCOMPARE(rig.player->volumeHistory().last(), 1.0);
        QCOMPARE(rig.player->stopCount(), 2);
    }

    // The rows mark the filter's borders. A title is rejected if it is absent, shorter than two
    // characters, made only of digits, spaces and the separators - _ | and dot, or if it begins
    // with the station's name. The name is compared without regard to case or accents.
    void titleFilter_data()
    {
        QTest::addColumn<QString>("stationName");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<bool>("meaningful");
        const QString love = u"Love Radio"_s;
        const QString greek = u"Δοκιμαστικός"_s;
        QTest::newRow("absent") << love << std::optional<QString>() << false;
        QTest::newRow("empty") << love << std::optional<QString>(u""_s) << false;
        QTest::newRow("one character") << love << std::optional<QString>(u"Α"_s) << false;
        QTest::newRow("lone hyphen") << love << std::optional<QString>(u"-"_s) << false;
        QTest::newRow("bare number") << love << std::optional<QString>(u"1024"_s) << false;
        QTest::newRow("digits and dots") << love << std::optional<QString>(u"97.5"_s) << false;
        QTest::newRow("digits and dashes") << love << std::optional<QString>(u"2024-05-01"_s) << false;
        QTest::newRow("separators and spaces") << love << std::optional<QString>(u" _ | . - "_s) << false;
        QTest::newRow("station name") << love << std::optional<QString>(u"Love Radio"_s) << false;
        QTest::newRow("station name, other case")
            << love << std::optional<QString>(u"LOVE RADIO 97.5"_s) << false;
        QTest::newRow("starts with station name")
            << love << std::optional<QString>(u"love radio - live"_s) << false;
        QTest::newRow("two letters") << love << std::optional<QString>(u"Ab"_s) << true;
        // The colon is not one of the ignored separators, so a time of day passes although it has
        // no letters.
        QTest::newRow("colon among digits") << love << std::optional<QString>(u"12:30"_s) << true;
        QTest::newRow("Greek letter and digit") << love << std::optional<QString>(u"Σ1"_s) << true;
        // Only the beginning counts. A title that mentions the station further on is kept.
        QTest::newRow("station name later")
            << love << std::optional<QString>(u"Hits on Love Radio"_s) << true;
        QTest::newRow("song") << love << std::optional<QString>(u"Χάρις Αλεξίου - Η Άνοιξη"_s) << true;
        // Greek names in capitals: one sigma for both forms, and capitals mostly go unaccented.
        QTest::newRow("Greek name in capitals with accent")
            << greek << std::optional<QString>(u"ΔΟΚΙΜΑΣΤΙΚΌΣ - Live"_s) << false;
        QTest::newRow("Greek name in capitals without accent")
            << greek << std::optional<QString>(u"ΔΟΚΙΜΑΣΤΙΚΟΣ FM"_s) << false;
        QTest::newRow("Greek name with diaeresis dropped")
            << u"Ραδιόφωνο Ϊντα"_s << std::optional<QString>(u"ραδιοφωνο ιντα 24/7"_s) << false;
        // Shares "Δοκιμ" with the station's name and then differs. The whole name has to match,
        // not just its first letters.
        QTest::newRow("Greek title that only shares letters")
            << greek << std::optional<QString>(u"Δοκιμή ήχου"_s) << true;
    }

    void titleFilter()
    {
        QFETCH(QString, stationName);
        QFETCH(std::optional<QString>, title);
        QFETCH(bool, meaningful);
        Rig rig;
        // The filter compares with the current station, so the row's name has to be playing before
        // the question is asked.
        rig.startPlaying(Station(u"test"_s, stationName, u"http://127.0.0.1:9/test"_s));
        QCOMPARE(rig.handler.isMeaningfulTitle(title), meaningful);
    }

    // A useful title is trimmed and becomes both the item's title and its "song" entry, while the
    // station's name moves to the artist line. A useless title undoes this and brings back the
    // station's own title and artist.
    void titlesBecomeSongs()
    {
        Rig rig;
        rig.startPlaying();
        // Starting the station has already published an item, so changes are counted from here.
        const auto published = rig.items.size();

        rig.player->sendTitle(u"  Άλκηστις Πρωτοψάλτη - Εμένα μου το 'πες  "_s);
        QCOMPARE(rig.song(), std::optional<QString>(u"Άλκηστις Πρωτοψάλτη - Εμένα μου το 'πες"_s));
        QCOMPARE(rig.handler.mediaItem()->title, u"Άλκηστις Πρωτοψάλτη - Εμένα μου το 'πες"_s);
        QCOMPARE(rig.handler.mediaItem()->artist, u"Love Radio"_s);
        QCOMPARE(rig.handler.mediaItem()->extras.value(u"stationId"_s).toString(), u"love"_s);

        // The player repeats titles; only changes are published.
        rig.player->sendTitle(u"  Άλκηστις Πρωτοψάλτη - Εμένα μου το 'πες  "_s);
        QCOMPARE(rig.items.size(), published + 1);

        // A meaningless title clears the song.
        rig.player->sendTitle(u"- 0 -"_s);
        // "- 0 -" holds only digits, dashes and spaces, so the filter rejects it.
        QVERIFY(!rig.song());
        QCOMPARE(rig.handler.mediaItem()->title, u"Love Radio"_s);
        QCOMPARE(rig.handler.mediaItem()->artist, u"97,5 · Αθήνα"_s);
        // One item for the song and one for clearing it; the repeated title added none.
        QCOMPARE(rig.items.size(), published + 2);
    }

    // An asset shipped with the app wins over a logo address, so the first row has both and
    // expects the file. With neither, or with one that cannot be used, the item has no artwork.
    void artworkUri_data()
    {
        QTest::addColumn<std::optional<QString>>("logoAsset");
        QTest::addColumn<std::optional<QString>>("logoUrl");
        QTest::addColumn<QString>("expected"); // "file:" + name under the cache's art folder, a URL or empty
        QTest::newRow("asset") << std::optional<QString>(u"assets/logos/abc.png"_s)
                               << std::optional<QString>(u"https://example.org/x.png"_s) << u"file:abc.png"_s;
        QTest::newRow("logo address only")
            << std::optional<QString>() << std::optional<QString>(u"https://example.org/x.png"_s)
            << u"https://example.org/x.png"_s;
        QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>() << QString();
        QTest::newRow("address that does not parse")
            << std::optional<QString>() << std::optional<QString>(u"http://exa mple.org/%zz"_s) << QString();
        QTest::newRow("asset missing from the app")
            << std::optional<QString>(u"assets/logos/gone.png"_s) << std::optional<QString>() << QString();
    }

    // An asset is copied into the cache's "art" folder under its bare file name, and the item
    // points to that copy. A web address is passed on as it is. The same asset file is created for
    // each row, so the "gone.png" row fails to find its own file and not the folder.
    void artworkUri()
    {
        QFETCH(std::optional<QString>, logoAsset);
        QFETCH(std::optional<QString>, logoUrl);
        QFETCH(QString, expected);
        Rig rig;
        QVERIFY(QDir(rig.assets.path()).mkpath(u"assets/logos"_s));
        QFile asset(rig.assets.filePath(u"assets/logos/abc.png"_s));
        QVERIFY(asset.open(QIODevice::WriteOnly));
        asset.write("logo bytes");
        // Closed before the station starts, so the bytes are on disk when the handler copies them.
        asset.close();

        const Station station(
            u"s"_s, u"Station"_s, u"http://127.0.0.1:9/s"_s, { .logoUrl = logoUrl, .logoAsset = logoAsset });
        rig.startPlaying(station);
        const std::optional<QUrl> art = rig.handler.mediaItem()->artUri;

        if (expected.isEmpty()) {
            QVERIFY(!art);
            // A failed lookup must not leave anything behind, such as an empty file that a later
            // start would take for artwork. The folder itself may or may not have been created.
            QVERIFY(
                !QDir(rig.cache.filePath(u"art"_s)).exists() || QDir(rig.cache.filePath(u"art"_s)).isEmpty());
        } else if (expected.startsWith(u"file:"_s)) {
            // Skips the five characters of "file:", so "file:abc.png" becomes art/abc.png in the
            // cache.
            const QString path = rig.cache.filePath(u"art/"_s + expected.mid(5));
            QCOMPARE(art, std::optional<QUrl>(QUrl::fromLocalFile(path)));
            QFile cached(path);
            QVERIFY(cached.open(QIODevice::ReadOnly));
            QCOMPARE(cached.readAll(), QByteArray("logo bytes"));
        } else {
            QCOMPARE(art, std::optional<QUrl>(QUrl(expected)));
        }
    }

    // Once a copy is in the cache, later starts reuse it. The asset is changed between two starts,
    // and the copy must still hold the first bytes. An asset that changes under the same name is
    // therefore not picked up while the old copy is there.
    void artworkFileIsWrittenOnce()
    {
        Rig rig;
        QVERIFY(QDir(rig.assets.path()).mkpath(u"assets/logos"_s));
        QFile asset(rig.assets.filePath(u"assets/logos/abc.png"_s));
        QVERIFY(asset.open(QIODevice::WriteOnly));
        asset.write("first");
        asset.close();
        const Station station(
            u"s"_s, u"Station"_s, u"http://127.0.0.1:9/s"_s, { .logoAsset = u"assets/logos/abc.png"_s });
        rig.startPlaying(station);

        QVERIFY(asset.open(QIODevice::WriteOnly | QIODevice::Truncate));
        asset.write("second");
        asset.close();
        // Goes through the artwork step again for the same station, now with different bytes in
        // the asset.
        rig.startPlaying(station);

        QFile cached(rig.cache.filePath(u"art/abc.png"_s));
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QCOMPARE(cached.readAll(), QByteArray("first"));
    }
};

// Runs without a GUI application, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRadioAudioHandler)
#include "tst_radio_audio_handler.moc"
