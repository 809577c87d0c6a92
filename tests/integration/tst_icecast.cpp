// A real Icecast server on 127.0.0.1, fed by GStreamer's shout2send: the handler plays its mount,
// sees a Greek title set through Icecast's metadata update, and retries when the source goes away.
#include "audio/gst_audio_player.h"
#include "audio/gst_backend.h"
#include "audio/radio_audio_handler.h"
#include "virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gst/gst.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::AudioProcessingState;
using brizolet::GstAudioPlayer;
using brizolet::MediaItem;
using brizolet::RadioAudioHandler;
using brizolet::Station;
using brizolet::test::VirtualClock;

namespace {

const auto kMount = u"/radio.mp3"_s;

QString secret()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

/// Icecast with its own configuration in a temporary folder, listening on 127.0.0.1 only. It is
/// started under `timeout`, which also passes on the end of this process, so it never outlives
/// the test even when the test crashes.
class Icecast {
public:
    Icecast()
    {
        port = freePort();
        sourcePassword = secret();
        adminPassword = secret();
        const QString logs = _dir.filePath(u"log"_s);
        QDir().mkpath(logs);
        QString security = u"<security><chroot>0</chroot></security>"_s;
#ifdef Q_OS_LINUX
        if (geteuid() == 0) {
            // Icecast will not run as root: it drops to nobody, who must be able to write its logs.
            security = u"<security><chroot>0</chroot><changeowner><user>nobody</user>"
                       u"<group>nogroup</group></changeowner></security>"_s;
            QFile::setPermissions(_dir.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                    | QFile::ReadGroup | QFile::ExeGroup);
            QFile::setPermissions(logs, QFile::Permissions(0x7777));
        }
#endif
        const QString config = uR"(<icecast>
  <location>test</location>
  <admin>test@127.0.0.1</admin>
  <limits>
    <clients>8</clients><sources>2</sources><queue-size>524288</queue-size>
    <client-timeout>30</client-timeout><header-timeout>15</header-timeout><source-timeout>10</source-timeout>
    <burst-on-connect>1</burst-on-connect><burst-size>65535</burst-size>
  </limits>
  <authentication>
    <source-password>%1</source-password>
    <admin-user>admin</admin-user><admin-password>%2</admin-password>
  </authentication>
  <hostname>127.0.0.1</hostname>
  <listen-socket><port>%3</port><bind-address>127.0.0.1</bind-address></listen-socket>
  <mount type="normal"><mount-name>%4</mount-name><charset>UTF-8</charset></mount>
  <fileserve>1</fileserve>
  <paths>
    <basedir>/usr/share/icecast2</basedir><logdir>%5</logdir>
    <webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot>
  </paths>
  <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>
  %6
</icecast>
)"_s.arg(sourcePassword, adminPassword, QString::number(port), kMount, logs, security);
        QFile file(_dir.filePath(u"icecast.xml"_s));
        file.open(QIODevice::WriteOnly);
        file.write(config.toUtf8());
        file.close();
        QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

#ifdef Q_OS_LINUX
        _process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(u"timeout"_s, { u"120"_s, u"icecast2"_s, u"-c"_s, file.fileName() });
    }

    ~Icecast()
    {
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
        _process.waitForFinished(2000);
    }

    /// Waits until the server takes connections.
    [[nodiscard]] bool waitReady()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(100))
                return true;
            if (_process.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(50);
        }
        return false;
    }

    [[nodiscard]] QString errorLog() const
    {
        QFile log(_dir.filePath(u"log/error.log"_s));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    quint16 port = 0;
    QString sourcePassword;
    QString adminPassword;

private:
    QTemporaryDir _dir;
    QProcess _process;
};

/// A live 128 kbit/s MP3 tone sent to the mount by GStreamer's Icecast source client.
class SourceClient {
public:
    explicit SourceClient(const Icecast &server)
    {
        const QString description
            = u"audiotestsrc is-live=true wave=sine freq=330 volume=0.4 ! audioconvert "
              u"! lamemp3enc target=bitrate bitrate=128 cbr=true "
              u"! shout2send name=out ip=127.0.0.1 port=%1 mount=%2 password=%3 send-title-info=false"_s.arg(
                  QString::number(server.port), kMount, server.sourcePassword);
        GError *error = nullptr;
        _pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
        g_clear_error(&error);
        if (_pipeline)
            gst_element_set_state(_pipeline, GST_STATE_PLAYING);
    }
    ~SourceClient() { stop(); }

    void stop()
    {
        if (!_pipeline)
            return;
        gst_element_set_state(_pipeline, GST_STATE_NULL);
        gst_object_unref(_pipeline);
        _pipeline = nullptr;
    }

    [[nodiscard]] bool running() const { return _pipeline != nullptr; }

private:
    GstElement *_pipeline = nullptr;
};

/// Whether the mount is live yet, read from Icecast's status page.
bool mountIsLive(QNetworkAccessManager &network, quint16 port)
{
    QNetworkReply *reply
        = network.get(QNetworkRequest(QUrl(u"http://127.0.0.1:%1/status-json.xsl"_s.arg(port))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(2000);
    const bool live = reply->readAll().contains(kMount.toUtf8());
    reply->deleteLater();
    return live;
}

} // namespace

class TestIcecast : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"icecast2"_s).isEmpty())
            QSKIP("icecast2 is not installed (scripts/install-deps installs it)");
        brizolet::initGstBackend();
        brizolet::warmUpGstBackend();
        GstElement *shout = gst_element_factory_make("shout2send", nullptr);
        QVERIFY2(shout, "GStreamer's shout2send (gstreamer1.0-plugins-good) is missing");
        gst_object_unref(gst_object_ref_sink(shout));
    }

    void playsTheMountAndFollowsItsTitle()
    {
        Icecast server;
        QVERIFY2(server.waitReady(), qPrintable(server.errorLog()));
        SourceClient source(server);
        QVERIFY(source.running());
        QNetworkAccessManager network;
        // Upper bounds only: a machine busy with parallel builds needs them.
        QTRY_VERIFY_WITH_TIMEOUT(mountIsLive(network, server.port), 30000);

        VirtualClock clock;
        auto *player = new GstAudioPlayer(GstAudioPlayer::Options {
            // In step with the clock, as a sound card is: an unsynced sink drains the cushion at once,
            // so the player would swing between ready and rebuffering and the check below catch
            // "ready" only by luck.
            .makeSink =
                [] {
                    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
                    g_object_set(sink, "sync", TRUE, nullptr);
                    return sink;
                },
        });
        RadioAudioHandler handler(std::unique_ptr<GstAudioPlayer>(player), clock, {});
        QList<std::optional<QString>> songs;
        connect(&handler, &RadioAudioHandler::mediaItemChanged, this,
            [&songs](const std::optional<MediaItem> &item) {
                if (item && item->extras.contains(u"song"_s))
                    songs.append(item->extras.value(u"song"_s).toString());
            });
        const auto cleanup = qScopeGuard([&handler] { handler.stop(); });

        handler.playStation(Station(u"icecast"_s, u"Τοπικό Icecast"_s,
            u"http://127.0.0.1:%1%2"_s.arg(QString::number(server.port), kMount)));
        QTRY_VERIFY_WITH_TIMEOUT(handler.playbackState().processingState == AudioProcessingState::ready
                && handler.playbackState().playing,
            30000);

        // The title update, as a station's automation sends it.
        const QString title = u"Σωκράτης Μάλαμας - Πριγκηπέσσα"_s;
        QUrl update(u"http://127.0.0.1:%1/admin/metadata"_s.arg(server.port));
        QUrlQuery query;
        query.addQueryItem(u"mount"_s, kMount);
        query.addQueryItem(u"mode"_s, u"updinfo"_s);
        query.addQueryItem(u"song"_s, title);
        query.addQueryItem(u"charset"_s, u"UTF-8"_s);
        update.setQuery(query);
        QNetworkRequest request(update);
        request.setRawHeader(
            "Authorization", "Basic " + (u"admin:"_s + server.adminPassword).toUtf8().toBase64());
        QNetworkReply *reply = network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(15000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();

        // Heard once the audio around the update plays, after the burst the server sent ahead.
        QTRY_VERIFY_WITH_TIMEOUT(songs.contains(title), 20000);
        QCOMPARE(handler.mediaItem()->title, title);
        QCOMPARE(handler.mediaItem()->artist, u"Τοπικό Icecast"_s);

        // The source goes away: Icecast ends the listeners' stream, which the handler retries.
        source.stop();
        QTRY_COMPARE_WITH_TIMEOUT(clock.pendingCount(), 1, 15000);
        QCOMPARE(clock.untilNext(), std::optional<std::chrono::milliseconds>(2s));
        QCOMPARE(handler.playbackState().processingState, AudioProcessingState::loading);
    }
};

QTEST_GUILESS_MAIN(TestIcecast)
#include "tst_icecast.moc"
