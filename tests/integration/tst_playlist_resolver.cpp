// Resolving a playlist link over HTTP; every failure leads back to the link as typed.

#include "coro_wait.h"
#include "data/playlist_resolver.h"
#include "http_server.h"
#include "test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace brizolet;
using namespace brizolet::test;

// Each row gives a fresh local server one prepared answer, resolves a link to it and compares the
// resulting text. Exceptions are turned into text too, so a throw shows up as a wrong result and
// not as an abort. The remaining tests cover links that must not be fetched, a server that stays
// silent and links no server could answer. The declaration here lets an Answer be stored in a test
// table column.
Q_DECLARE_METATYPE(brizolet::test::Answer)

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(sourcePath(u"tests/fixtures/playlists/"_s + name));
    // A fixture that cannot be opened reads as empty, so a row expecting a stream from it fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A playlist of exactly `size` bytes whose first line names a stream.
QByteArray paddedPlaylist(qsizetype size)
{
    QByteArray body = "http://padded.example.gr/stream\n";
    // The first line takes 32 bytes, so for 1 MiB this adds 1048544 number signs, which form a
    // single comment line. The size must be at least 32.
    body.append(QByteArray(size - body.size(), '#'));
    return body;
}

} // namespace

class TestPlaylistResolver : public QObject {
    Q_OBJECT

private:
    QString resolve(const QString &url, PlaylistResolver::Options options = {})
    {
        // The resolver is a temporary that lives until the end of this statement, so it outlasts
        // the coroutine that wait runs to its end.
        const auto outcome = wait(PlaylistResolver(&_client, options).resolve(url));
        return outcome.ok() ? *outcome.value : u"threw: "_s + outcome.errorText();
    }

    QNetworkAccessManager _client;

private Q_SLOTS:
    void resolves_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("expected"); // empty: the typed link comes back

        QTest::newRow(".pls, File1 wins")
            << u"/listen.pls"_s << Answer::ok(fixture(u"two_entries.pls"_s), "audio/x-scpls")
            << u"http://s1.example.gr:8000/live"_s;
        QTest::newRow(".PLS in capitals, key in capitals")
            << u"/LISTEN.PLS"_s << Answer::ok(fixture(u"capital_key_spaces.pls"_s), "audio/x-scpls")
            << u"https://s.example.gr/radio.mp3"_s;
        QTest::newRow(".m3u with CR LF")
            << u"/live.m3u"_s << Answer::ok(fixture(u"crlf.m3u"_s), "audio/x-mpegurl")
            << u"http://sfera.example.gr/stream"_s;
        QTest::newRow("scheme in capitals skipped")
            << u"/upper.m3u"_s << Answer::ok(fixture(u"capital_scheme.m3u"_s), "audio/x-mpegurl")
            << QString();
        // The body holds a usable entry, so only the status can be the reason for refusing it.
        QTest::newRow("404") << u"/gone.pls"_s << Answer::withStatus(404, "File1=http://x.gr/s\n")
                             << QString();
        QTest::newRow("200 without a stream line")
            << u"/empty.m3u"_s << Answer::ok("#EXTM3U\n", "audio/x-mpegurl") << QString();
        // The bytes FF FE are not valid UTF-8. They spoil the whole playlist, although the stream
        // line after them is readable.
        QTest::newRow("declared UTF-8 that is not")
            << u"/bad.m3u"_s
            << Answer::ok("#EXTINF:-1,\xff\xfe\nhttp://x.gr/s\n", "audio/x-mpegurl; charset=utf-8")
            << QString();
        QTest::newRow("unknown character set")
            << u"/odd.m3u"_s << Answer::ok("http://x.gr/s\n", "audio/x-mpegurl; charset=x-no-such-set")
            << QString();
        // The byte E9 is a letter in Latin-1 but broken UTF-8 at this place, so the row fails if
        // UTF-8 is assumed strictly.
        QTest::newRow("Latin-1 when none is declared")
            << u"/latin.m3u"_s << Answer::ok("#EXTINF:-1,Caf\xe9\nhttp://x.gr/s\n", "") << u"http://x.gr/s"_s;
        // The limit is inclusive: 1048576 bytes are accepted, and one more in the next row is
        // refused.
        QTest::newRow("body of exactly 1 MiB") << u"/big.m3u"_s << Answer::ok(paddedPlaylist(1024 * 1024))
                                               << u"http://padded.example.gr/stream"_s;
        QTest::newRow("body over 1 MiB")
            << u"/huge.m3u"_s << Answer::ok(paddedPlaylist(1024 * 1024 + 1)) << QString();
        Answer unsized = Answer::ok(paddedPlaylist(3 * 1024 * 1024));
        // With no length announced, the excess can be noticed only by counting the bytes as they
        // arrive.
        unsized.sendLength = false;
        QTest::newRow("body over 1 MiB without a length") << u"/endless.m3u"_s << unsized << QString();
        QTest::newRow("connection dropped") << u"/drop.pls"_s << Answer::drop() << QString();
    }

    void resolves()
    {
        QFETCH(QString, path);
        QFETCH(Answer, answer);
        QFETCH(QString, expected);
        HttpServer server;
        server.setAnswer(path, answer);
        const QString link = server.url(path).toString();

        // An empty expectation stands for the typed link, since the server's address is not known
        // when the table is built.
        QCOMPARE(resolve(link), expected.isEmpty() ? link : expected);
        // Proves that the link was really requested; otherwise the rows that expect it back would
        // pass without any fetch. More than one request is allowed.
        QVERIFY(server.requestCount(path.toLatin1()) >= 1);
        for (const RecordedRequest &request : server.requests())
            QVERIFY2(request.headerProblem().isEmpty(), qPrintable(request.headerProblem()));
    }

    void noRequestForWhatIsNotAPlaylist_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("HLS .m3u8") << u"/live.m3u8"_s;
        QTest::newRow("plain stream") << u"/live.mp3"_s;
        // The file type is judged by the path alone, so an ending inside the query does not count.
        QTest::newRow("query ending in .pls") << u"/stream?type=.pls"_s;
    }

    void noRequestForWhatIsNotAPlaylist()
    {
        QFETCH(QString, path);
        HttpServer server;
        // The answer is registered under the path without its query. It names another stream, so a
        // fetch would also show in the result.
        server.setAnswer(path.section(u'?', 0, 0), Answer::ok("http://should-not-be-read.gr/\n"));
        const QString link = server.url(path).toString();
        QCOMPARE(resolve(link), link);
        QTest::qWait(50); // a request, had one been sent, would have arrived by now
        QCOMPARE(server.requests().size(), 0);
    }

    void timeoutGivesTheLinkBack()
    {
        HttpServer server;
        server.setAnswer(u"/slow.pls"_s, Answer::never());
        const QString link = server.url(u"/slow.pls"_s).toString();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(resolve(link, { .timeLimit = 300ms }), link);
        // The lower bound shows that the time limit ended the wait and not an early failure, with
        // 5 ms left for timer inaccuracy. The upper one shows that the 300 ms passed in were used.
        QVERIFY2(
            clock.elapsed() >= 295 && clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    }

    void unreachableAndNonHttpLinks_data()
    {
        QTest::addColumn<QString>("link");
        // Both links end in .pls, so the extension alone would let them through; the scheme and
        // the missing host are what differ.
        QTest::newRow("local file") << u"file:///etc/passwd.pls"_s;
        QTest::newRow("no host") << u"http:///a.pls"_s;
    }

    void unreachableAndNonHttpLinks()
    {
        QFETCH(QString, link);
        QCOMPARE(resolve(link), link);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistResolver)
#include "tst_playlist_resolver.moc"
