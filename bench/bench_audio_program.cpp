// Time to the first sound of the real program, driven as a desktop drives it (Play over MPRIS),
// beside mpv, in one run: both play the same local live MP3 stream (128 kbit/s, ICY metadata),
// once without and once with a 64 KiB burst on connect, into one PulseAudio null sink whose
// monitor this benchmark listens to. The time that counts runs from the stream's connection at
// the server to the first sound at the sink, so neither player's process start-up nor the
// program's reaction to the Play call is in it; Play to sound is reported for the program too.
//
// The program's first Play, sent as soon as it is on the bus, is timed separately (start-up
// work still running), on a first run and on a later one; then the silence when a stream stalls
// mid-play, a minute of play with the silences heard counted, and the time from Play to the
// give-up on a server that accepts and never answers.
//
// Needs pulseaudio, dbus-daemon, Xvfb and mpv; without one of them it reports what is missing
// and measures nothing.
#include "child_process.h"
#include "encoded_audio.h"
#include "http_server.h"
#include "stream_server.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::test::StreamServer;

namespace {

constexpr qint64 kBurst = 64 * 1024;
constexpr int kLoud = 2000;
/// Silence heard between two sounds that counts as a gap: longer than the joint where the looped
/// tone starts again (the encoder's padding, some 50 ms).
constexpr qint64 kGapMs = 120;
const auto kMpris = u"org.mpris.MediaPlayer2.brizolet"_s;
const auto kMprisPath = u"/org/mpris/MediaPlayer2"_s;
const auto kPlayer = u"org.mpris.MediaPlayer2.Player"_s;

QElapsedTimer clock_;

qint64 nowUs()
{
    return clock_.nsecsElapsed() / 1000;
}

/// Listens to the null sink's monitor: when sound starts, and the silent stretches within it.
class SinkListener {
public:
    bool start()
    {
        GError *error = nullptr;
        _pipeline = gst_parse_launch("pulsesrc device=bench.monitor buffer-time=20000 latency-time=5000 "
                                     "! audio/x-raw,format=S16LE,channels=2 "
                                     "! fakesink name=out sync=false signal-handoffs=true",
            &error);
        g_clear_error(&error);
        if (!_pipeline)
            return false;
        GstElement *out = gst_bin_get_by_name(GST_BIN(_pipeline), "out");
        g_signal_connect(out, "handoff", G_CALLBACK(&SinkListener::onHandoff), this);
        gst_object_unref(out);
        return gst_element_set_state(_pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    }

    ~SinkListener()
    {
        if (_pipeline) {
            gst_element_set_state(_pipeline, GST_STATE_NULL);
            gst_object_unref(_pipeline);
        }
    }

    /// Forgets what was heard; the next sound is a first sound.
    void arm()
    {
        QMutexLocker lock(&_mutex);
        _firstUs = -1;
        _lastLoudUs = -1;
        _gaps.clear();
    }

    [[nodiscard]] qint64 firstUs() const
    {
        QMutexLocker lock(&_mutex);
        return _firstUs;
    }
    [[nodiscard]] qint64 lastLoudUs() const
    {
        QMutexLocker lock(&_mutex);
        return _lastLoudUs;
    }
    [[nodiscard]] QList<qint64> gapsMs() const
    {
        QMutexLocker lock(&_mutex);
        return _gaps;
    }

private:
    static void onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer data)
    {
        auto *self = static_cast<SinkListener *>(data);
        GstMapInfo map;
        int peak = 0;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto *samples = reinterpret_cast<const qint16 *>(map.data);
            for (gsize i = 0; i < map.size / 2; ++i)
                peak = std::max(peak, std::abs(int(samples[i])));
            gst_buffer_unmap(buffer, &map);
        }
        if (peak < kLoud)
            return;
        const qint64 at = nowUs();
        QMutexLocker lock(&self->_mutex);
        if (self->_firstUs < 0)
            self->_firstUs = at;
        else if (at - self->_lastLoudUs > kGapMs * 1000)
            self->_gaps.append((at - self->_lastLoudUs) / 1000);
        self->_lastLoudUs = at;
    }

    GstElement *_pipeline = nullptr;
    mutable QMutex _mutex;
    qint64 _firstUs = -1;
    qint64 _lastLoudUs = -1;
    QList<qint64> _gaps;
};

bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > limit.count())
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

struct Run {
    double connectToSound = 0;
    double startToSound = 0;
};

/// Everything one run of the benchmark shares.
struct Rig {
    QTemporaryDir dir;
    QProcess pulse;
    QProcess bus;
    QProcess xserver;
    QProcess program;
    std::unique_ptr<QDBusConnection> desktop;
    std::unique_ptr<StreamServer> server;
    SinkListener listener;
    qint64 connectedUs = -1;
    QString missing;

    bool start()
    {
        for (const QString &tool : { u"pulseaudio"_s, u"dbus-daemon"_s, u"Xvfb"_s, u"mpv"_s }) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                missing += tool + u' ';
        }
        if (!missing.isEmpty())
            return false;
        const QString runtime = dir.filePath(u"runtime"_s);
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socket = runtime + u"/pulse.sock"_s;
        QFile script(dir.filePath(u"bench.pa"_s));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("load-module module-null-sink sink_name=bench rate=44100 channels=2\n"
                     "set-default-sink bench\n"
                     "load-module module-native-protocol-unix auth-anonymous=1 socket="
            + socket.toUtf8() + "\n");
        script.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"HOME"_s, dir.path());
        pulse.setProcessEnvironment(env);
        brizolet::test::startChild(pulse, u"pulseaudio"_s,
            { u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--disallow-exit"_s,
                u"--use-pid-file=no"_s, u"--system=no"_s, u"-F"_s, script.fileName() });
        qputenv("PULSE_SERVER", (u"unix:"_s + socket).toUtf8());
        if (!waitFor([&] { return QFile::exists(socket); }, 10s)) {
            missing = u"a working PulseAudio server"_s;
            return false;
        }

        brizolet::test::startChild(
            bus, u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address"_s });
        const QString address = brizolet::test::readLine(bus);
        if (address.isEmpty())
            return false;
        desktop = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, u"desktop"_s));
        const QString display = brizolet::test::startPrivateX(xserver, u"1280x1024x24"_s);
        if (display.isEmpty() || !desktop->isConnected() || !listener.start())
            return false;

        const QByteArray mp3 = brizolet::test::encodedTone(brizolet::test::AudioFormat::mp3, 10);
        server = std::make_unique<StreamServer>(
            StreamServer::Options { .audio = mp3, .byteRate = 16000, .burst = 0, .metaInterval = 16000 });
        QObject::connect(server.get(), &StreamServer::streamStarted, [this] { connectedUs = nowUs(); });

        // The program, with its last station set to the local stream and every web address dead.
        const QString home = dir.filePath(u"home"_s);
        for (const QString &folder : { u"config"_s, u"cache"_s })
            QDir().mkpath(home + u'/' + folder);
        setStation(server->url());
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DISPLAY"_s, display);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
        env.insert(u"PULSE_SERVER"_s, u"unix:"_s + socket);
        for (const QString &name : { u"BRIZOLET_CURATED_URL"_s, u"BRIZOLET_SPONSOR_URL"_s })
            env.insert(name, u"http://127.0.0.1:9/"_s);
        env.insert(u"BRIZOLET_RB_DISCOVERY_HOST"_s, u"127.0.0.1:9"_s);
        env.insert(u"BRIZOLET_RB_FALLBACK_HOSTS"_s, u"127.0.0.1:9"_s);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        return true;
    }

    /// The station the program plays at its next start.
    void setStation(const QUrl &url)
    {
        QSettings settings(dir.filePath(u"home/config/Brizolet/brizolet.ini"_s), QSettings::IniFormat);
        const QJsonObject last { { u"id"_s, u"bench"_s }, { u"name"_s, u"Δοκιμαστικός"_s },
            { u"streamUrl"_s, url.toString() }, { u"genres"_s, QJsonArray() }, { u"source"_s, u"custom"_s } };
        settings.setValue(
            u"lastStation"_s, QString::fromUtf8(QJsonDocument(last).toJson(QJsonDocument::Compact)));
    }

    bool launchProgram()
    {
        brizolet::test::startChild(program, QString::fromUtf8(BRIZOLET_HOST_PATH), {});
        return waitFor(
                   [&] {
                       return desktop->interface()->isServiceRegistered(kMpris).value()
                           || program.state() == QProcess::NotRunning;
                   },
                   30s)
            && program.state() == QProcess::Running;
    }

    void call(const QString &method)
    {
        desktop->asyncCall(QDBusMessage::createMethodCall(kMpris, kMprisPath, kPlayer, method));
    }

    /// Lets the sink fall silent before the next run.
    void quiet()
    {
        QEventLoop settle;
        QTimer::singleShot(1500ms, &settle, &QEventLoop::quit);
        settle.exec();
    }

    std::optional<Run> heard(qint64 startedUs)
    {
        if (!waitFor([&] { return listener.firstUs() >= 0; }, 15s) || connectedUs < 0)
            return std::nullopt;
        return Run { .connectToSound = double(listener.firstUs() - connectedUs) / 1e6,
            .startToSound = double(listener.firstUs() - startedUs) / 1e6 };
    }

    std::optional<Run> programRun(qint64 burst)
    {
        server->setBurst(burst);
        listener.arm();
        connectedUs = -1;
        const qint64 started = nowUs();
        call(u"Play"_s);
        const auto run = heard(started);
        call(u"Stop"_s);
        quiet();
        return run;
    }

    /// The silence heard when the stream stops mid-play (the connection stays open, nothing more
    /// comes) while the server takes new listeners: the stall noticed, the back-off, the reconnect.
    std::optional<double> stallGap(qint64 burst)
    {
        server->setBurst(burst);
        server->setFault(0, { .kind = StreamServer::Fault::Kind::stall, .afterBytes = burst + 3 * 16000 });
        listener.arm();
        call(u"Play"_s);
        const bool healed = waitFor([&] { return listener.firstUs() >= 0; }, 15s)
            && waitFor([&] { return !listener.gapsMs().isEmpty(); }, 30s);
        call(u"Stop"_s);
        quiet();
        if (!healed)
            return std::nullopt;
        return double(listener.gapsMs().constFirst()) / 1000;
    }

    [[nodiscard]] QString playbackStatus() const
    {
        const QDBusReply<QDBusVariant> reply = desktop->call(
            QDBusMessage::createMethodCall(kMpris, kMprisPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s)
            << kPlayer << u"PlaybackStatus"_s);
        return reply.isValid() ? reply.value().variant().toString() : QString();
    }

    /// Play on a station whose server accepts the connection and never answers, to the moment
    /// the program gives up (its media session says Stopped again).
    std::optional<double> hangToGiveUp()
    {
        brizolet::test::HttpServer hanging;
        hanging.setAnswer(u"/live"_s, brizolet::test::Answer::never());
        brizolet::test::stop(program);
        setStation(hanging.url(u"/live"_s));
        if (!launchProgram())
            return std::nullopt;
        const qint64 started = nowUs();
        call(u"Play"_s);
        if (!waitFor([&] { return playbackStatus() == u"Playing"_s; }, 10s)
            || !waitFor([&] { return playbackStatus() == u"Stopped"_s; }, 90s))
            return std::nullopt;
        return double(nowUs() - started) / 1e6;
    }

    std::optional<Run> mpvRun(qint64 burst)
    {
        server->setBurst(burst);
        listener.arm();
        connectedUs = -1;
        QProcess mpv;
        mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mpv.setStandardOutputFile(QProcess::nullDevice());
        const qint64 started = nowUs();
        brizolet::test::startChild(mpv, u"mpv"_s,
            { u"--no-config"_s, u"--no-video"_s, u"--ao=pulse"_s, u"--really-quiet"_s,
                server->url().toString() });
        const auto run = heard(started);
        mpv.kill();
        mpv.waitForFinished(3000);
        quiet();
        return run;
    }

    void stopAll()
    {
        if (program.state() == QProcess::Running)
            brizolet::test::stop(program);
        desktop.reset();
        QDBusConnection::disconnectFromBus(u"desktop"_s);
        brizolet::test::stop(bus);
        brizolet::test::stop(xserver);
        brizolet::test::stop(pulse);
    }
};

Rig *rig = nullptr;
QMap<QString, QList<Run>> results;

void timeToSound(benchmark::State &state, const char *name, bool program, qint64 burst)
{
    for (auto _ : state) {
        const auto run = program ? rig->programRun(burst) : rig->mpvRun(burst);
        if (!run) {
            state.SkipWithError("no sound within the time limit");
            return;
        }
        state.SetIterationTime(run->connectToSound);
        results[QString::fromLatin1(name)].append(*run);
    }
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianOf(const QString &name, double Run::*field)
{
    QList<double> values;
    for (const Run &run : results.value(name))
        values.append(run.*field);
    return median(values);
}

} // namespace

#define TIME_TO_SOUND(label, program, burst)                                                                 \
    BENCHMARK_CAPTURE(timeToSound, label, #label, program, burst)                                            \
        ->UseManualTime()                                                                                    \
        ->Iterations(5)                                                                                      \
        ->Unit(benchmark::kMillisecond)

TIME_TO_SOUND(program_no_burst, true, 0);
TIME_TO_SOUND(mpv_no_burst, false, 0);
TIME_TO_SOUND(program_burst_64k, true, kBurst);
TIME_TO_SOUND(mpv_burst_64k, false, kBurst);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    clock_.start();
    gst_init(nullptr, nullptr);
    Rig local;
    if (!local.start()) {
        std::printf("Not measured: missing %s\n",
            qPrintable(local.missing.isEmpty() ? u"a fixture"_s : local.missing));
        local.stopAll();
        return 0;
    }
    rig = &local;

    // The first Play, as soon as the program is on the bus: once on a first run, when GStreamer
    // still has to scan its plugins, and once more on a later start, with its registry cached.
    std::optional<Run> first;
    std::optional<Run> firstCached;
    if (local.launchProgram())
        first = local.programRun(0);
    brizolet::test::stop(local.program);
    if (local.launchProgram())
        firstCached = local.programRun(0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // A stream that stalls mid-play, without and with a burst on reconnect.
    QList<double> stallNoBurst;
    QList<double> stallBurst;
    for (int i = 0; i < 3; ++i) {
        if (const auto gap = local.stallGap(0))
            stallNoBurst.append(*gap);
        if (const auto gap = local.stallGap(kBurst))
            stallBurst.append(*gap);
    }

    // A minute of play, for the silences heard.
    local.server->setBurst(0);
    local.listener.arm();
    local.call(u"Play"_s);
    const bool playing = waitFor([&] { return local.listener.firstUs() >= 0; }, 15s);
    QEventLoop minute;
    QTimer::singleShot(60s, &minute, &QEventLoop::quit);
    if (playing)
        minute.exec();
    const QList<qint64> gaps = local.listener.gapsMs();
    local.call(u"Stop"_s);
    const std::optional<double> hang = local.hangToGiveUp();
    local.stopAll();
    rig = nullptr;

    std::printf("\nMedian seconds from the stream's connection to the first sound at the sink (Play to sound "
                "in brackets for the program):\n");
    for (const char *stream : { "no_burst", "burst_64k" }) {
        const QString program = u"program_"_s + QLatin1String(stream);
        const QString mpv = u"mpv_"_s + QLatin1String(stream);
        const double ours = medianOf(program, &Run::connectToSound);
        const double theirs = medianOf(mpv, &Run::connectToSound);
        std::printf("  %-10s program %.3f (%.3f) | mpv %.3f | ratio %.2f\n", stream, ours,
            medianOf(program, &Run::startToSound), theirs, theirs > 0 ? ours / theirs : -1.0);
    }
    if (first) {
        std::printf(
            "  first Play right after a first start-up, no burst: %.3f from connection, %.3f from Play\n",
            first->connectToSound, first->startToSound);
    }
    if (firstCached) {
        std::printf(
            "  first Play right after a later start-up, no burst: %.3f from connection, %.3f from Play\n",
            firstCached->connectToSound, firstCached->startToSound);
    }
    std::printf(
        "  silence when the stream stalls mid-play (median of %lld / %lld): %.3f without a burst, %.3f "
        "with one\n",
        qint64(stallNoBurst.size()), qint64(stallBurst.size()), median(stallNoBurst), median(stallBurst));
    std::printf("  a server that never answers: Play to give-up %.1f s\n", hang ? *hang : -1.0);
    std::printf("  60 s of play without a burst: %s, %lld silences over %lld ms%s\n",
        playing ? "played" : "did not play", qint64(gaps.size()), kGapMs,
        gaps.isEmpty() ? ""
                       : qPrintable(u" (longest %1 ms)"_s.arg(*std::max_element(gaps.begin(), gaps.end()))));
    return 0;
}
