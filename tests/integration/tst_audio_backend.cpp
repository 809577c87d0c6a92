// The audio backend is loaded off the start-up path, as the program loads it: the engine library
// and GStreamer on a worker, a player that costs nothing until its first stream, and what it was
// told before then still holds once the pipeline exists.
#include "audio/audio_backend.h"
#include "audio/deferred_audio_player.h"
#include "audio/gst_audio_player.h"
#include "http_server.h"
#include "sink_probe.h"

#include <QScopeGuard>
#include <QTest>
#include <QtEndian>

#include <gst/gst.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using brizolet::AudioBackend;
using brizolet::DeferredAudioPlayer;
using brizolet::GstAudioPlayer;
using brizolet::ProcessingState;
using brizolet::test::Answer;
using brizolet::test::HttpServer;
using brizolet::test::SinkProbe;

namespace {

/// A mono 16-bit WAV file of a loud 440 Hz tone, written by hand so that making it does not load
/// GStreamer.
QByteArray toneWav(int seconds)
{
    constexpr int rate = 22050;
    const int samples = rate * seconds;
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value = qint16(std::lround(16000 * std::sin(2 * std::numbers::pi * 440 * i / rate)));
        qToLittleEndian(value, data.data() + 2 * i);
    }
    QByteArray wav;
    const auto put32 = [&wav](quint32 v) {
        char bytes[4];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 4);
    };
    const auto put16 = [&wav](quint16 v) {
        char bytes[2];
        qToLittleEndian(v, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    put32(quint32(36 + data.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(data.size()));
    return wav + data;
}

} // namespace

class TestAudioBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void playerLoadsTheBackendOnlyForItsFirstStream()
    {
        // Nothing in this process has touched GStreamer yet.
        QVERIFY(!gst_is_initialized());
        HttpServer server;
        server.setAnswer(u"/tone.wav"_s, Answer::ok(toneWav(3), "audio/x-wav"));
        SinkProbe sink;
        // The program's player, with an engine's player that plays into the probe.
        DeferredAudioPlayer player([this, &sink] {
            _backend.wait();
            return std::make_unique<GstAudioPlayer>(
                GstAudioPlayer::Options { .makeSink = [&sink] { return sink.make(); } });
        });
        const auto cleanup = qScopeGuard([&player] { player.stop(); });
        player.setVolume(0.0);
        QCOMPARE(player.volume(), 0.0);
        QVERIFY2(!gst_is_initialized(), "a player that has loaded nothing loaded the backend");

        bool loaded = false;
        auto load = [&]() -> QCoro::Task<void> {
            co_await player.setUrl(server.url(u"/tone.wav"_s).toString());
            loaded = true;
        };
        load();
        QTRY_VERIFY_WITH_TIMEOUT(loaded, 10000);
        QVERIFY(gst_is_initialized());
        player.play();
        QCOMPARE(player.processingState(), ProcessingState::ready);

        // The silence chosen before the pipeline existed is what plays.
        QTRY_VERIFY_WITH_TIMEOUT(sink.peaks().size() >= 5, 5000);
        const QList<int> muted = sink.peaks();
        QCOMPARE(*std::max_element(muted.begin(), muted.end()), 0);

        player.setVolume(1.0);
        QTRY_VERIFY_WITH_TIMEOUT(sink.peaks().size() > muted.size() && sink.peaks().last() > 10000, 5000);
    }

    void firstStationsPluginsAreBroughtInAhead_data()
    {
        QTest::addColumn<QString>("plugin");
        // What a first ICY MP3 station needs and the WAV file above did not.
        QTest::newRow("ICY metadata") << u"icydemux"_s;
        QTest::newRow("MP3 parser") << u"audioparsers"_s;
        QTest::newRow("MP3 decoder") << u"mpg123"_s;
    }

    void firstStationsPluginsAreBroughtInAhead()
    {
        QFETCH(QString, plugin);
        // The backend went on loading after the first player had what it waited for; no
        // pipeline in this process has asked for these.
        const QByteArray name = plugin.toLatin1();
        const auto loaded = [&name] {
            GstPlugin *found = gst_registry_find_plugin(gst_registry_get(), name.constData());
            const bool isLoaded = found && gst_plugin_is_loaded(found);
            if (found)
                gst_object_unref(found);
            return isLoaded;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 10000);
    }

private:
    AudioBackend _backend { QStringLiteral(BRIZOLET_AUDIO_ENGINE_PATH) };
};

QTEST_GUILESS_MAIN(TestAudioBackend)
#include "tst_audio_backend.moc"
