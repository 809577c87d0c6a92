// The audio engine is a library of its own that the core loads at run time: a program maps nothing
// of GStreamer until its first stream, what the player was told before then holds, and an engine
// that cannot load is a load error like any other. This program holds the core archive and links
// neither GStreamer nor the engine.
#include "audio/audio_backend.h"
#include "audio/deferred_audio_player.h"
#include "coro_wait.h"
#include "fake_audio_player.h"
#include "http_server.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

using namespace Qt::StringLiterals;
using brizolet::AudioBackend;
using brizolet::AudioLoadError;
using brizolet::AudioLoadInterrupted;
using brizolet::AudioPlayer;
using brizolet::DeferredAudioPlayer;
using brizolet::IcyMetadata;
using brizolet::ProcessingState;
using brizolet::test::Answer;
using brizolet::test::FakeAudioPlayer;
using brizolet::test::HttpServer;

Q_DECLARE_METATYPE(brizolet::ProcessingState)

namespace {

/// Whether this process has a file whose name contains `name` mapped.
bool mapped(const QByteArray &name)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains(name);
}

/// The file of a library that is loaded but offers no audio engine.
QString qtCoreFile()
{
    Dl_info library {};
    if (dladdr(reinterpret_cast<void *>(&qVersion), &library) == 0 || !library.dli_fname)
        return {};
    return QFile::decodeName(library.dli_fname);
}

QList<ProcessingState> statesOf(const QSignalSpy &spy)
{
    QList<ProcessingState> states;
    for (const QList<QVariant> &arguments : spy)
        states.append(arguments.at(0).value<ProcessingState>());
    return states;
}

} // namespace

class TestAudioEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ProcessingState>(); }

    // First: it checks that nothing in this process has mapped GStreamer yet.
    void engineLoadsWithTheFirstStream()
    {
        HttpServer server;
        server.setAnswer(u"/gone"_s, Answer::withStatus(404));
        AudioBackend backend(QStringLiteral(BRIZOLET_AUDIO_ENGINE_PATH));
        DeferredAudioPlayer player([&backend] { return backend.createPlayer(); });
        QSignalSpy states(&player, &AudioPlayer::processingStateChanged);
        player.setVolume(0.25);
        player.play();
        QVERIFY2(!mapped("libgstreamer-1.0"), "GStreamer was mapped before the engine was wanted");
        QVERIFY(!mapped("libbrizolet_audio_gst"));

        // The stream fails at the server, after the engine's player has reported its load.
        const auto outcome = brizolet::test::wait(player.setUrl(server.url(u"/gone"_s).toString()));
        QVERIFY(outcome.threw<AudioLoadError>());
        QVERIFY(!outcome.threw<AudioLoadInterrupted>());
        QVERIFY(!outcome.errorText().contains(u"could not start"_s));
        QVERIFY(mapped("libgstreamer-1.0"));
        QTRY_COMPARE(
            statesOf(states), QList<ProcessingState>({ ProcessingState::loading, ProcessingState::idle }));
        QCOMPARE(player.volume(), 0.25);
        QVERIFY(player.playing());
        player.stop();
    }

    void callsPassThroughToTheEngine()
    {
        FakeAudioPlayer *engine = nullptr;
        int made = 0;
        DeferredAudioPlayer player([&engine, &made] {
            ++made;
            auto fake = std::make_unique<FakeAudioPlayer>();
            engine = fake.get();
            return fake;
        });
        QSignalSpy events(&player, &AudioPlayer::playbackEventChanged);
        QSignalSpy states(&player, &AudioPlayer::processingStateChanged);
        QSignalSpy titles(&player, &AudioPlayer::icyMetadataChanged);
        QSignalSpy errors(&player, &AudioPlayer::playbackError);

        // Before the first stream: no engine, and what the player is told holds.
        player.setVolume(1.5);
        player.setVolume(0.4);
        player.play();
        player.play();
        QCOMPARE(made, 0);
        QCOMPARE(player.volume(), 0.4);
        QVERIFY(player.playing());
        QCOMPARE(events.count(), 1);
        player.stop();
        QVERIFY(!player.playing());
        QCOMPARE(events.count(), 2);
        player.play();
        QCOMPARE(player.processingState(), ProcessingState::idle);
        QCOMPARE(player.icyMetadata(), std::nullopt);

        // The first load makes the engine's player and hands it the volume and the play request;
        // listeners hear only what changes after that.
        bool loaded = false;
        auto load = [&player, &loaded](QString url) -> QCoro::Task<void> {
            co_await player.setUrl(url);
            loaded = true;
        };
        load(u"http://one.invalid/"_s);
        QCOMPARE(made, 1);
        QVERIFY(engine);
        QCOMPARE(engine->volumeHistory(), QList<double>({ 0.4 }));
        QCOMPARE(engine->playCount(), 1);
        QCOMPARE(engine->loadedUrls(), QStringList({ u"http://one.invalid/"_s }));
        QCOMPARE(statesOf(states), QList<ProcessingState>({ ProcessingState::loading }));
        QCOMPARE(events.count(), 4);
        engine->completeLoad();
        QVERIFY(loaded);
        QCOMPARE(player.processingState(), ProcessingState::ready);

        engine->sendTitle(u"Ρεμπέτικο"_s);
        QCOMPARE(titles.count(), 1);
        QCOMPARE(player.icyMetadata(), std::optional(IcyMetadata { u"Ρεμπέτικο"_s }));
        engine->failPlayback(u"Connection reset"_s);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), u"Connection reset"_s);
        player.setVolume(0.7);
        QCOMPARE(engine->volumeHistory(), QList<double>({ 0.4, 0.7 }));
        QCOMPARE(player.volume(), 0.7);

        // Loads overlap in the engine's player as they would without this one in front.
        auto second = player.setUrl(u"http://two.invalid/"_s);
        player.stop();
        QCOMPARE(engine->stopCount(), 1);
        QVERIFY(brizolet::test::wait(std::move(second)).threw<AudioLoadInterrupted>());
        QVERIFY(!player.playing());
        QCOMPARE(made, 1);
    }

    void brokenEngineIsALoadError_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("missing file") << u"libbrizolet_audio_gst.so"_s << QByteArray();
        QTest::newRow("not a library")
            << u"libbrizolet_audio_gst.so"_s << QByteArray("not a shared library\n");
        QTest::newRow("library without the entry point") << qtCoreFile() << QByteArray();
    }

    void brokenEngineIsALoadError()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, contents);
        QTemporaryDir folder;
        QString file = library;
        if (!QFile::exists(file)) {
            file = folder.filePath(library);
            if (!contents.isEmpty()) {
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(contents);
            }
        }
        AudioBackend backend(file);
        DeferredAudioPlayer player([&backend] { return backend.createPlayer(); });
        QSignalSpy states(&player, &AudioPlayer::processingStateChanged);
        player.setVolume(0.5);
        player.play();
        backend.start();

        // Each load fails the same way, and the player stays as it was told.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto outcome = brizolet::test::wait(player.setUrl(u"http://station.invalid/"_s));
            QVERIFY(outcome.threw<AudioLoadError>());
            QVERIFY(!outcome.threw<AudioLoadInterrupted>());
            QVERIFY2(outcome.errorText().startsWith(u"The audio backend could not start: "_s),
                qPrintable(outcome.errorText()));
        }
        QCOMPARE(states.count(), 0);
        QCOMPARE(player.processingState(), ProcessingState::idle);
        QVERIFY(player.playing());
        QCOMPARE(player.volume(), 0.5);
    }
};

QTEST_GUILESS_MAIN(TestAudioEngine)
#include "tst_audio_engine.moc"
