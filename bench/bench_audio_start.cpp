// Time from "play" to the first audio buffer played, for the app's engine, for gst-launch-1.0's
// playbin with its defaults and for mpv, on the same two local live MP3 streams (128 kbit/s,
// ICY metadata): one that sends nothing ahead, one that bursts 64 KiB on connect. Every player
// renders to a null sink that keeps real time. A second set of runs plays each stream with the
// engine for 30 s and counts underruns (pauses to rebuffer, or audio reaching the sink late).
//
// The external players are timed from their process start; their start-up cost alone (the
// same command on a local file) is measured as well and reported beside them.
#include "audio/gst_audio_player.h"
#include "audio/gst_backend.h"
#include "audio/radio_audio_handler.h"
#include "encoded_audio.h"
#include "stream_server.h"
#include "util/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::AudioProcessingState;
using brizolet::GstAudioPlayer;
using brizolet::PlaybackState;
using brizolet::RadioAudioHandler;
using brizolet::Station;
using brizolet::test::StreamServer;

namespace {

// The local file is played by the two external programs alone, to measure what their process
// start-up costs; the engine runs inside this process and has no such run.
enum class Player { engine, gstLaunch, mpv };
enum class Stream { noBurst, burst, localFile };

// Bounds the wait for the first buffer, both for the engine and for the external programs; a run
// that reaches it yields an empty result and not a number.
constexpr auto kTimeout = 15s;

struct Fixtures {
    std::unique_ptr<StreamServer> plain;
    std::unique_ptr<StreamServer> bursting;
    QTemporaryDir dir;
    QString file;
};
// Benchmark functions are registered before main runs and receive no fixture, so they reach the
// servers and the file through this pointer. It is valid only while main holds its local Fixtures.
Fixtures *fixtures = nullptr;

/// Seconds of each run, by benchmark name, for the summary.
QMap<QString, QList<double>> results;

QString urlOf(Stream stream)
{
    switch (stream) {
    case Stream::noBurst:
        return fixtures->plain->url().toString();
    case Stream::burst:
        return fixtures->bursting->url().toString();
    case Stream::localFile:
        return QUrl::fromLocalFile(fixtures->file).toString();
    }
    return {};
}

/// What the null sink of the engine saw.
struct SinkWatch {
    QElapsedTimer clock;
    // -1 means no buffer has been seen yet, so 0 stays a valid time. The fields are atomic because
    // the sink writes them on a streaming thread while runEngine reads them.
    std::atomic<qint64> firstAtMs { -1 };
    std::atomic<int> lateBuffers { 0 };
    std::atomic<int> gaps { 0 };
    std::atomic<qint64> worstLatenessUs { 0 };
    QEventLoop *loop = nullptr;

    static void onHandoff(GstElement *sink, GstBuffer *buffer, GstPad *, gpointer data)
    {
        auto *self = static_cast<SinkWatch *>(data);
        qint64 expected = -1;
        // The exchange succeeds for the first buffer alone, since later ones no longer find -1.
        // The quit is queued because this runs on a streaming thread: it is carried out in the
        // loop's own thread, and one posted just before exec() still ends that exec().
        if (self->firstAtMs.compare_exchange_strong(expected, self->clock.elapsed()) && self->loop)
            QMetaObject::invokeMethod(self->loop, &QEventLoop::quit, Qt::QueuedConnection);
        // Late: the buffer was rendered after its time. A null sink has no device buffer, so a
        // late render also counts the render thread's scheduling delays on a busy machine; a
        // delay longer than a typical device buffer (200 ms) would be a gap heard on a real one.
        GstClock *clock = gst_element_get_clock(sink);
        if (!clock || !GST_BUFFER_PTS_IS_VALID(buffer))
            return;
        // Clock time minus base time is the pipeline's running time in nanoseconds, the value the
        // buffer's timestamp is compared with.
        const GstClockTime now = gst_clock_get_time(clock) - gst_element_get_base_time(sink);
        gst_object_unref(clock);
        // The subtraction is signed so that an early buffer gives a negative figure and does not
        // wrap round. At a running time of 5.250 s, a buffer stamped 5.000 s is 250,000 µs late,
        // which counts both as a late buffer and as a gap.
        const qint64 lateness = (qint64(now) - qint64(GST_BUFFER_PTS(buffer))) / 1000;
        if (lateness > 20'000) {
            ++self->lateBuffers;
            if (lateness > 200'000)
                ++self->gaps;
            qint64 worst = self->worstLatenessUs.load();
            // Keeps a running maximum without a lock: a failed exchange reloads worst, and the
            // loop ends once the stored value is at least this lateness.
            while (lateness > worst && !self->worstLatenessUs.compare_exchange_weak(worst, lateness)) { }
        }
    }

    // With sync on, fakesink holds each buffer until its time on the clock, which gives the
    // real-time pace; without signal-handoffs the handoff signal would not be emitted. The
    // callback keeps a plain pointer to this object, so the watch must outlive the sink.
    GstElement *makeSink()
    {
        GstElement *sink = gst_element_factory_make("fakesink", nullptr);
        g_object_set(sink, "sync", TRUE, "signal-handoffs", TRUE, nullptr);
        g_signal_connect(sink, "handoff", G_CALLBACK(&SinkWatch::onHandoff), this);
        return sink;
    }
};

// An empty firstBufferSeconds means that the time limit passed without a buffer.
struct EngineRun {
    std::optional<double> firstBufferSeconds;
    int rebuffers = 0;
    int lateBuffers = 0;
    int gaps = 0;
    double worstLatenessMs = 0;
};

// Plays one stream through the engine in this process. The first event loop ends at the first
// buffer or the time limit; a second one then keeps the play going for playFor, while the watch
// and the state handler go on counting.
EngineRun runEngine(Stream stream, std::chrono::milliseconds playFor)
{
    // Declared before the handler, so it is destroyed after the handler and the player the handler
    // owns, whose sink calls back into it.
    SinkWatch watch;
    brizolet::SystemClock clock;
    auto *player
        = new GstAudioPlayer(GstAudioPlayer::Options { .makeSink = [&watch] { return watch.makeSink(); } });
    RadioAudioHandler handler(std::unique_ptr<GstAudioPlayer>(player), clock, {});
    EngineRun run;
    bool started = false;
    // Buffering before the first ready state is the normal initial fill and is not counted. The
    // sequence buffering, ready, buffering, ready therefore gives one rebuffer.
    QObject::connect(
        &handler, &RadioAudioHandler::playbackStateChanged, &handler, [&](const PlaybackState &state) {
            if (state.processingState == AudioProcessingState::ready)
                started = true;
            else if (started && state.processingState == AudioProcessingState::buffering)
                ++run.rebuffers;
        });

    QEventLoop loop;
    // Set before play starts, because the streaming thread reads it when the first buffer arrives.
    watch.loop = &loop;
    QTimer::singleShot(kTimeout, &loop, &QEventLoop::quit);
    // Started before playStation so that the handler's own work counts towards the result, and
    // because the sink callback reads this clock.
    watch.clock.start();
    handler.playStation(Station(u"bench"_s, u"Bench"_s, urlOf(stream)));
    if (watch.firstAtMs.load() < 0)
        loop.exec();
    if (watch.firstAtMs.load() >= 0)
        run.firstBufferSeconds = double(watch.firstAtMs.load()) / 1000.0;
    if (playFor > 0ms) {
        QEventLoop wait;
        QTimer::singleShot(playFor, &wait, &QEventLoop::quit);
        wait.exec();
    }
    watch.loop = nullptr;
    QEventLoop done;
    [&]() -> QCoro::Task<void> {
        co_await handler.stop();
        done.quit();
    }();
    run.lateBuffers = watch.lateBuffers.load();
    run.gaps = watch.gaps.load();
    run.worstLatenessMs = double(watch.worstLatenessUs.load()) / 1000.0;
    return run;
}

/// Runs a player program until its output shows the first played buffer.
std::optional<double> runProgram(
    const QString &program, const QStringList &arguments, const QByteArray &marker)
{
    QProcess process;
    // Merged so that the marker is found whether the player prints it to standard output or to
    // standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QByteArray output;
    std::optional<double> seconds;
    QElapsedTimer clock;
    QObject::connect(&process, &QProcess::readyRead, &loop, [&] {
        // Output is accumulated because the marker may arrive split over two reads. The time taken
        // is when the text is read here, so it includes the delay of the pipe.
        output += process.readAll();
        if (!seconds && output.contains(marker)) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            loop.quit();
        }
    });
    // A player that exits early ends the wait at once. One that cannot be started emits no
    // finished signal, and the time limit ends the wait instead.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kTimeout, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program, arguments);
    loop.exec();
    // A player on a live stream would go on playing, so it is killed once timed, then waited for
    // so that it does not overlap the next run.
    process.kill();
    process.waitForFinished(3000);
    return seconds;
}

std::optional<double> measure(Player player, Stream stream)
{
    const QString url = urlOf(stream);
    switch (player) {
    case Player::engine:
        return runEngine(stream, 0ms).firstBufferSeconds;
    case Player::gstLaunch:
        // The -v option prints property changes, and silent=false makes fakesink publish a
        // last-message. Its text says "chain" for a rendered buffer and "preroll" for the one held
        // before play begins, so the marker skips the preroll.
        return runProgram(u"gst-launch-1.0"_s,
            { u"-v"_s, u"playbin"_s, u"uri="_s + url, u"audio-sink=fakesink sync=true silent=false"_s },
            "last-message = chain");
    case Player::mpv:
        return runProgram(u"mpv"_s, { u"--no-config"_s, u"--no-video"_s, u"--ao=null"_s, u"-v"_s, url },
            "starting audio playback");
    }
    return std::nullopt;
}

void startUp(benchmark::State &state, const char *key, Player player, Stream stream)
{
    // The key is the stringified macro label, such as "engine / no_burst"; without its spaces it
    // becomes "engine/no_burst", the form printSummary looks up.
    const QString name = QString::fromLatin1(key).remove(u' ');
    if (player == Player::mpv && QStandardPaths::findExecutable(u"mpv"_s).isEmpty()) {
        state.SkipWithError("mpv is not installed");
        return;
    }
    for (auto _ : state) {
        const auto seconds = measure(player, stream);
        if (!seconds) {
            state.SkipWithError("no audio within the time limit");
            return;
        }
        // Reports the measured seconds as the iteration's time, which leaves out stopping the
        // player and cleaning up.
        state.SetIterationTime(*seconds);
        results[name].append(*seconds);
    }
}

void thirtySeconds(benchmark::State &state, Stream stream)
{
    for (auto _ : state) {
        const EngineRun run = runEngine(stream, 30s);
        if (!run.firstBufferSeconds) {
            state.SkipWithError("no audio within the time limit");
            return;
        }
        // The reported time is still the time to the first buffer, not the 30 s of play; the
        // underrun figures go into counters. Nothing is added to results, so these runs do not
        // affect the medians.
        state.SetIterationTime(*run.firstBufferSeconds);
        state.counters["rebuffers"] = run.rebuffers;
        state.counters["late_buffers"] = run.lateBuffers;
        state.counters["gaps"] = run.gaps;
        state.counters["worst_late_ms"] = run.worstLatenessMs;
    }
}

} // namespace

// The label serves twice, as the benchmark's name and, stringified, as the key for results. Manual
// time is required for SetIterationTime to count.
#define START_UP(label, player, stream)                                                                      \
    BENCHMARK_CAPTURE(startUp, label, #label, player, stream)                                                \
        ->UseManualTime()                                                                                    \
        ->Iterations(5)                                                                                      \
        ->Unit(benchmark::kMillisecond)

START_UP(engine / no_burst, Player::engine, Stream::noBurst);
START_UP(engine / burst_64k, Player::engine, Stream::burst);
START_UP(gst_launch_playbin / no_burst, Player::gstLaunch, Stream::noBurst);
START_UP(gst_launch_playbin / burst_64k, Player::gstLaunch, Stream::burst);
START_UP(gst_launch_playbin / local_file, Player::gstLaunch, Stream::localFile);
START_UP(mpv / no_burst, Player::mpv, Stream::noBurst);
START_UP(mpv / burst_64k, Player::mpv, Stream::burst);
START_UP(mpv / local_file, Player::mpv, Stream::localFile);
BENCHMARK_CAPTURE(thirtySeconds, engine / no_burst, Stream::noBurst)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thirtySeconds, engine / burst_64k, Stream::burst)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace {

// Needs at least one value, which printSummary checks first. Five values give the third smallest;
// four give the mean of the second and third.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSummary()
{
    const auto medianOf = [](const char *name) -> std::optional<double> {
        const auto found = results.constFind(QString::fromLatin1(name));
        // A benchmark that was skipped, failed at its first run or was filtered out on the command
        // line has no entry, and yields no median.
        if (found == results.constEnd() || found->isEmpty())
            return std::nullopt;
        return median(*found);
    };
    std::printf("\nMedian time to the first played buffer (s), and the others relative to the engine:\n");
    for (const char *stream : { "no_burst", "burst_64k" }) {
        const auto engine = medianOf(QByteArray("engine/").append(stream).constData());
        std::printf("  %-10s engine %.3f", stream, engine.value_or(-1));
        for (const char *other : { "gst_launch_playbin", "mpv" }) {
            const auto time = medianOf(QByteArray(other).append('/').append(stream).constData());
            const auto startup = medianOf(QByteArray(other).append("/local_file").constData());
            // A player without results is left out of the row, while a missing engine median
            // prints as -1 and drops the comparisons too. With 0.900 s against the engine's 0.300
            // s and a start-up of 0.250 s, the row shows x3.00 and 0.650; without a local-file
            // median nothing is subtracted.
            if (time && engine) {
                std::printf(" | %s %.3f (x%.2f; %.3f without its own start-up of %.3f)", other, *time,
                    *time / *engine, *time - startup.value_or(0), startup.value_or(0));
            }
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Loaded and warmed up as the program has it by the time a station is chosen.
    brizolet::initGstBackend();
    brizolet::warmUpGstBackend();
    Fixtures local;
    const QByteArray mp3 = brizolet::test::encodedTone(brizolet::test::AudioFormat::mp3, 10);
    // 128 kbit/s is 16,000 bytes a second, so the server sends the tone at the pace it is played.
    local.plain = std::make_unique<StreamServer>(
        StreamServer::Options { .audio = mp3, .byteRate = 16000, .burst = 0, .metaInterval = 16000 });
    // At 16,000 bytes a second, the 65,536 bytes sent ahead hold about 4.1 s of sound.
    local.bursting = std::make_unique<StreamServer>(
        StreamServer::Options { .audio = mp3, .byteRate = 16000, .burst = 64 * 1024, .metaInterval = 16000 });
    local.file = local.dir.filePath(u"tone.mp3"_s);
    QFile file(local.file);
    if (!file.open(QIODevice::WriteOnly) || file.write(mp3) != mp3.size())
        return 1;
    // Closing flushes the buffered data to disk before other processes open the file.
    file.close();
    fixtures = &local;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    // Cleared before local goes out of scope, which stops both servers and removes the temporary
    // directory.
    fixtures = nullptr;
    return 0;
}
