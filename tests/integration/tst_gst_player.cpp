// The GStreamer player and the radio handler together, against local stream servers, with a null
// audio sink. Streams run in real time; the handler's retry waits run in virtual time.
#include "audio/gst_audio_player.h"
#include "audio/gst_backend.h"
#include "audio/radio_audio_handler.h"
#include "encoded_audio.h"
#include "sink_probe.h"
#include "stream_server.h"
#include "virtual_clock.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <gst/gst.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::AudioProcessingState;
using brizolet::GstAudioPlayer;
using brizolet::MediaItem;
using brizolet::PlaybackError;
using brizolet::PlaybackState;
using brizolet::RadioAudioHandler;
using brizolet::Station;
using brizolet::test::AudioFormat;
using brizolet::test::SinkProbe;
using brizolet::test::StreamServer;
using brizolet::test::VirtualClock;

namespace {

constexpr int kByteRate = 16000; // 128 kbit/s

QByteArray windows1253(const QString &text)
{
    QStringEncoder encoder("windows-1253");
    return encoder.encode(text);
}

/// A handler over the real player with everything it publishes recorded.
struct LiveRig {
    VirtualClock clock;
    QTemporaryDir cache;
    SinkProbe probe;
    GstAudioPlayer *player;
    std::unique_ptr<RadioAudioHandler> handler;
    QList<PlaybackState> states;
    QList<std::optional<QString>> songs;

    explicit LiveRig(std::chrono::seconds networkTimeout = GstAudioPlayer::Options {}.networkTimeout)
    {
        player = new GstAudioPlayer(GstAudioPlayer::Options {
            .makeSink = [this] { return probe.make(); },
            .networkTimeout = networkTimeout,
        });
        handler = std::make_unique<RadioAudioHandler>(
            std::unique_ptr<GstAudioPlayer>(player), clock, RadioAudioHandler::Artwork {});
        QObject::connect(handler.get(), &RadioAudioHandler::playbackStateChanged, handler.get(),
            [this](const PlaybackState &state) { states.append(state); });
        QObject::connect(handler.get(), &RadioAudioHandler::mediaItemChanged, handler.get(),
            [this](const std::optional<MediaItem> &item) {
                std::optional<QString> song;
                if (item && item->extras.contains(u"song"_s))
                    song = item->extras.value(u"song"_s).toString();
                if (songs.isEmpty() || songs.last() != song)
                    songs.append(song);
            });
    }

    ~LiveRig() { handler->stop(); }

    [[nodiscard]] AudioProcessingState processing() const { return handler->playbackState().processingState; }
    [[nodiscard]] bool playing() const
    {
        return processing() == AudioProcessingState::ready && handler->playbackState().playing;
    }
    [[nodiscard]] bool retryPending() const { return clock.pendingCount() == 1; }
    [[nodiscard]] bool buffered() const
    {
        return std::any_of(states.begin(), states.end(), [](const PlaybackState &state) {
            return state.processingState == AudioProcessingState::buffering;
        });
    }
    /// When the last sound before `beforeMs` was rendered (probe time), -1 when none was.
    [[nodiscard]] qint64 lastSoundBefore(qint64 beforeMs) const
    {
        qint64 last = -1;
        for (const auto &buffer : probe.rendered()) {
            if (buffer.atMs < beforeMs && buffer.peak > 1000)
                last = buffer.atMs;
        }
        return last;
    }
    /// When the first sound after `afterMs` was rendered (probe time), -1 when none was.
    [[nodiscard]] qint64 firstSoundAfter(qint64 afterMs) const
    {
        for (const auto &buffer : probe.rendered()) {
            if (buffer.atMs > afterMs && buffer.peak > 1000)
                return buffer.atMs;
        }
        return -1;
    }
};

Station stationAt(const QUrl &url)
{
    return Station(u"test"_s, u"Δοκιμαστικός"_s, url.toString());
}

StreamServer::Options liveMp3(qint64 burst = 0, int metaInterval = 8000)
{
    return { .audio = brizolet::test::encodedTone(AudioFormat::mp3),
        .byteRate = kByteRate,
        .burst = burst,
        .metaInterval = metaInterval };
}

} // namespace

Q_DECLARE_METATYPE(StreamServer::Fault::Kind)

class TestGstPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // GStreamer loaded and warmed up as the program has it by the time a station is chosen.
    void initTestCase()
    {
        brizolet::initGstBackend();
        brizolet::warmUpGstBackend();
    }

    void playsAndPublishesTitlesInOrder()
    {
        StreamServer server(liveMp3());
        server.addTitle(0, u"Πρώτο τραγούδι"_s.toUtf8());
        server.addTitle(16000, windows1253(u"Δεύτερο τραγούδι"_s));
        server.addTitle(32000, "-");
        server.addTitle(40000, u"Νίκος Ξυδάκης - Κοντσέρτο"_s.toUtf8());
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));

        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QVERIFY(server.lastRequestAskedForMetadata());
        QTRY_COMPARE_WITH_TIMEOUT(rig.songs.size(), 5, 8000);
        QCOMPARE(rig.songs,
            (QList<std::optional<QString>> { std::nullopt, u"Πρώτο τραγούδι"_s, u"Δεύτερο τραγούδι"_s,
                std::nullopt, u"Νίκος Ξυδάκης - Κοντσέρτο"_s }));
        // From the first publication on, nothing looked like a stop.
        for (const PlaybackState &state : std::as_const(rig.states))
            QVERIFY(state.playing);
        QCOMPARE(server.streamCount(), 1);
    }

    void emptyTitleClearsTheSong_data()
    {
        QTest::addColumn<int>("metaInterval");
        QTest::addColumn<qint64>("burst");
        QTest::newRow("one block at a time") << 8000 << qint64(0);
        // Small blocks in a burst: several titles arrive in one read, and must keep their order.
        QTest::newRow("several blocks per read") << 500 << qint64(20'000);
    }

    void emptyTitleClearsTheSong()
    {
        QFETCH(int, metaInterval);
        QFETCH(qint64, burst);
        StreamServer server(liveMp3(burst, metaInterval));
        // A second apart: each title reaches at least one block at either interval.
        server.addTitle(0, u"Πρώτο τραγούδι"_s.toUtf8());
        server.addTitle(16000, "");
        server.addTitle(32000, u"Δεύτερο τραγούδι"_s.toUtf8());
        server.addTitle(48000, "");
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));

        QTRY_COMPARE_WITH_TIMEOUT(rig.songs.size(), 5, 8000);
        QCOMPARE(rig.songs,
            (QList<std::optional<QString>> {
                std::nullopt, u"Πρώτο τραγούδι"_s, std::nullopt, u"Δεύτερο τραγούδι"_s, std::nullopt }));
        QVERIFY(rig.playing());
        QCOMPARE(server.streamCount(), 1);
    }

    void liveStreamWaitsForTheCushionThenPlaysSteadily()
    {
        StreamServer server(liveMp3());
        LiveRig rig;
        qint64 connected = -1;
        QObject::connect(&server, &StreamServer::streamStarted, [&] { connected = rig.probe.now(); });
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.probe.rendered().isEmpty(), 5000);
        QVERIFY(connected >= 0);
        // Without a burst the cushion's audio takes its own length to arrive; it is short, so the
        // stream is heard as soon as another player would play it (mpv: some 0.7 s).
        const qint64 firstSound = rig.probe.rendered().first().atMs - connected;
        qInfo("first sound %lld ms after the connection", firstSound);
        QVERIFY2(firstSound >= 140 && firstSound <= 480, qPrintable(QString::number(firstSound)));
        QVERIFY(rig.playing());

        QTest::qWait(4000);
        for (const PlaybackState &state : std::as_const(rig.states))
            QVERIFY(state.processingState != AudioProcessingState::buffering);
        QVERIFY(rig.playing());
        QCOMPARE(server.streamCount(), 1);
    }

    void reconnectsAfterTheStreamBreaks_data()
    {
        QTest::addColumn<StreamServer::Fault::Kind>("kind");
        QTest::newRow("server closes the stream") << StreamServer::Fault::Kind::close;
        QTest::newRow("connection reset") << StreamServer::Fault::Kind::reset;
    }

    void reconnectsAfterTheStreamBreaks()
    {
        QFETCH(StreamServer::Fault::Kind, kind);
        StreamServer server(liveMp3(16 * 1024));
        server.setFault(0, { .kind = kind, .afterBytes = 2 * kByteRate });
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);

        QTRY_VERIFY_WITH_TIMEOUT(rig.retryPending(), 8000);
        QCOMPARE(rig.processing(), AudioProcessingState::loading);
        QVERIFY(rig.handler->playbackState().playing);
        // One failure for the broken connection, however many messages the pipeline sent.
        QTest::qWait(500);
        QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(2s));

        // After a reset the HTTP source asks once more by itself (a range request the live server
        // answers from the start, which it refuses); only the handler's retry plays again.
        const int streams = server.streamCount();
        rig.clock.advance(2s);
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QCOMPARE(server.streamCount(), streams + 1);
    }

    void givesUpAfterThreeRetries()
    {
        StreamServer server(liveMp3());
        server.setAnswer(StreamServer::Answer::notFound);
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));
        for (const auto wait : { 2s, 4s, 8s }) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.retryPending(), 5000);
            QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(wait));
            QCOMPARE(rig.processing(), AudioProcessingState::loading);
            rig.clock.advance(wait);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.processing(), AudioProcessingState::error, 5000);
        QCOMPARE(rig.handler->playbackState().error,
            std::optional<PlaybackError>(PlaybackError::stationUnreachable));
        QVERIFY(!rig.handler->playbackState().playing);
        QCOMPARE(server.requestCount(), 4);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    void silentServerFailsAfterTheNetworkTimeout()
    {
        StreamServer server(liveMp3());
        server.setAnswer(StreamServer::Answer::silence);
        LiveRig rig(1s);
        QElapsedTimer elapsed;
        elapsed.start();
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.retryPending(), 6000);
        QVERIFY2(elapsed.elapsed() >= 900, qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(2s));
        QCOMPARE(rig.processing(), AudioProcessingState::loading);
    }

    void hangingServerGivesUpWellWithinHalfAMinute()
    {
        // Every attempt meets a server that accepts and never answers. The player's own limit on
        // the first byte decides how long each lasts; the back-off waits are virtual here, so
        // the real time of the attempts is measured and the waits are added to it.
        StreamServer server(liveMp3());
        server.setAnswer(StreamServer::Answer::silence);
        LiveRig rig;
        QElapsedTimer attempt;
        attempt.start();
        qint64 attempts = 0;
        std::chrono::milliseconds waited { 0 };
        rig.handler->playStation(stationAt(server.url()));
        QStringList figures;
        for (const auto wait : { 2s, 4s, 8s }) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.retryPending(), 15000);
            const qint64 took = attempt.elapsed();
            figures << QString::number(took);
            // Three seconds, with room for a busy machine.
            QVERIFY2(took >= 2900 && took <= 4500, qPrintable(QString::number(took)));
            attempts += took;
            QCOMPARE(rig.processing(), AudioProcessingState::loading);
            rig.clock.advance(wait);
            waited += wait;
            attempt.restart();
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.processing(), AudioProcessingState::error, 15000);
        attempts += attempt.elapsed();
        figures << QString::number(attempt.elapsed());
        const qint64 total = attempts + waited.count();
        qInfo("attempts (ms): %s; play to give-up: %lld ms", qPrintable(figures.join(u", "_s)), total);
        QVERIFY2(total <= 30'000, qPrintable(QString::number(total)));
        QCOMPARE(server.requestCount(), 4);
    }

    void stalledStreamIsBackSoon_data()
    {
        QTest::addColumn<qint64>("burst");
        QTest::addColumn<qint64>("bound");
        // The silence heard: the stall noticed once the cushion is dry, the first back-off wait,
        // a new connection, and (without a burst) the cushion filled again in real time.
        QTest::newRow("server with a burst") << qint64(64 * 1024) << qint64(4000);
        QTest::newRow("server without a burst") << qint64(0) << qint64(4000);
    }

    void stalledStreamIsBackSoon()
    {
        QFETCH(qint64, burst);
        QFETCH(qint64, bound);
        StreamServer server(liveMp3(burst, 0));
        // Long enough for a burst to have been played out first.
        server.setFault(0, { .kind = StreamServer::Fault::Kind::stall, .afterBytes = burst + 2 * kByteRate });
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.retryPending(), 15000);
        const qint64 noticed = rig.probe.now();
        const qint64 lastSound = rig.lastSoundBefore(noticed);
        QVERIFY(lastSound > 0);
        QCOMPARE(rig.clock.untilNext(), std::optional<std::chrono::milliseconds>(2s));
        rig.clock.advance(2s);
        const qint64 retried = rig.probe.now();
        QTRY_VERIFY_WITH_TIMEOUT(rig.firstSoundAfter(retried) > 0, 5000);
        const qint64 restart = rig.firstSoundAfter(retried) - retried;
        const qint64 silence = (noticed - lastSound) + 2000 + restart;
        qInfo("dry to noticed %lld ms, reconnect to sound %lld ms, silence heard %lld ms",
            noticed - lastSound, restart, silence);
        QVERIFY2(silence <= bound, qPrintable(QString::number(silence)));
        QCOMPARE(server.streamCount(), 2);
    }

    void healthyStreamsDoNotReconnect_data()
    {
        QTest::addColumn<bool>("low");
        QTest::addColumn<qint64>("burst");
        QTest::addColumn<qint64>("pauseMs");
        QTest::newRow("slow 32 kbit/s stream") << true << qint64(0) << qint64(0);
        // Four seconds ahead cover a three-second hiccup: the listener hears nothing of it.
        QTest::newRow("hiccup the cushion covers") << false << qint64(64 * 1024) << qint64(3000);
    }

    void healthyStreamsDoNotReconnect()
    {
        QFETCH(bool, low);
        QFETCH(qint64, burst);
        QFETCH(qint64, pauseMs);
        const int byteRate = low ? 4000 : kByteRate;
        StreamServer server(
            { .audio = brizolet::test::encodedTone(low ? AudioFormat::mp3Low : AudioFormat::mp3),
                .byteRate = byteRate,
                .burst = burst,
                .metaInterval = 8000 });
        if (pauseMs > 0) {
            server.setFault(0,
                { .kind = StreamServer::Fault::Kind::pause,
                    .afterBytes = burst + byteRate,
                    .pause = std::chrono::milliseconds(pauseMs) });
        }
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QTest::qWait(int(pauseMs) + 5000);
        QVERIFY(rig.playing());
        QVERIFY(!rig.buffered());
        QCOMPARE(rig.clock.pendingCount(), 0);
        QCOMPARE(server.streamCount(), 1);
        // Sound all along, once it began.
        const auto rendered = rig.probe.rendered();
        const qint64 from = rig.firstSoundAfter(0);
        for (qsizetype i = 1; i < rendered.size(); ++i) {
            if (rendered[i].atMs > from + 100)
                QVERIFY2(rendered[i].atMs - rendered[i - 1].atMs < 300,
                    qPrintable(QString::number(rendered[i].atMs)));
        }
    }

    void newerStationReplacesAHangingLoad()
    {
        StreamServer hanging(liveMp3());
        hanging.setAnswer(StreamServer::Answer::silence);
        StreamServer live(liveMp3(16 * 1024));
        LiveRig rig;
        rig.handler->playStation(stationAt(hanging.url()));
        QTRY_COMPARE_WITH_TIMEOUT(hanging.requestCount(), 1, 5000);
        rig.handler->playStation(Station(u"live"_s, u"Ζωντανός"_s, live.url().toString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QCOMPARE(rig.handler->mediaItem()->title, u"Ζωντανός"_s);
        QCOMPARE(rig.clock.pendingCount(), 0);

        rig.handler->stop();
        QCOMPARE(rig.processing(), AudioProcessingState::idle);
        QVERIFY(!rig.handler->playbackState().playing);
    }

    void hiccupBuffersThenResumesOnTheSameConnection()
    {
        // A second without data: far longer than the cushion, shorter than the stall limit.
        StreamServer server(liveMp3(0, 0));
        server.setFault(
            0, { .kind = StreamServer::Fault::Kind::pause, .afterBytes = 2 * kByteRate, .pause = 1000ms });
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.processing(), AudioProcessingState::buffering, 5000);
        QVERIFY(rig.handler->playbackState().playing);
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QCOMPARE(server.streamCount(), 1);
        QCOMPARE(rig.clock.pendingCount(), 0);
    }

    void muteIsHeardAtOnce()
    {
        // A burst fills the cushion with seconds of audio; the level must not wait behind it.
        StreamServer server(liveMp3(64 * 1024, 0));
        LiveRig rig;
        rig.handler->playStation(stationAt(server.url()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.playing(), 5000);
        QTRY_VERIFY(!rig.probe.rendered().isEmpty() && rig.probe.rendered().last().peak > 1000);

        rig.handler->setMuted(true);
        const qint64 mutedAt = rig.probe.now();
        // Everything heard from 200 ms after the mute on is silence, over more than five buffers.
        const auto heardLater = [&] {
            const auto rendered = rig.probe.rendered();
            return std::count_if(rendered.cbegin(), rendered.cend(),
                [&](const auto &buffer) { return buffer.atMs > mutedAt + 200; });
        };
        QTRY_VERIFY(heardLater() > 5);
        for (const auto &buffer : rig.probe.rendered()) {
            if (buffer.atMs > mutedAt + 200)
                QCOMPARE(buffer.peak, 0);
        }
    }

    void playsEveryStationFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        const auto tone = [](AudioFormat format) { return brizolet::test::encodedTone(format, 2); };
        QTest::newRow("MP3") << u"/a.mp3"_s << QByteArray("audio/mpeg") << tone(AudioFormat::mp3);
        QTest::newRow("AAC in ADTS") << u"/a.aac"_s << QByteArray("audio/aac") << tone(AudioFormat::aacAdts);
        QTest::newRow("Ogg Vorbis") << u"/a.ogg"_s << QByteArray("audio/ogg") << tone(AudioFormat::oggVorbis);
        QTest::newRow("Ogg Opus") << u"/a.opus"_s << QByteArray("audio/ogg") << tone(AudioFormat::oggOpus);
        QTest::newRow("HLS") << u"/hls/playlist.m3u8"_s << QByteArray() << QByteArray();
    }

    void playsEveryStationFormat()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // Sent as fast as the client reads, without a length, as stations send their streams.
        StreamServer server({ .audio = body.isEmpty() ? QByteArray("unused") : body,
            .contentType = contentType,
            .byteRate = 10'000'000,
            .loop = false });
        if (body.isEmpty()) {
            const auto files = brizolet::test::hlsTone(2);
            QVERIFY(files.contains(u"playlist.m3u8"_s));
            for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
                server.addFile(u"/hls/"_s + it.key(),
                    it.key().endsWith(u".m3u8"_s) ? "application/vnd.apple.mpegurl" : "video/mp2t",
                    it.value());
            }
        }
        SinkProbe probe;
        GstAudioPlayer player(GstAudioPlayer::Options { .makeSink = [&probe] { return probe.make(); } });
        const auto cleanup = qScopeGuard([&player] { player.stop(); });
        bool loaded = false;
        auto load = [&]() -> QCoro::Task<void> {
            co_await player.setUrl(server.url(path).toString());
            loaded = true;
        };
        load();
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 5000);
        player.play();
        QCOMPARE(player.processingState(), brizolet::ProcessingState::ready);
        // The whole two seconds play out and the stream ends.
        QTRY_COMPARE_WITH_TIMEOUT(player.processingState(), brizolet::ProcessingState::completed, 6000);
        const auto rendered = probe.rendered();
        QVERIFY(rendered.size() > 10);
        QVERIFY(std::any_of(rendered.begin(), rendered.end(), [](const auto &b) { return b.peak > 1000; }));
    }
};

QTEST_GUILESS_MAIN(TestGstPlayer)
#include "tst_gst_player.moc"
