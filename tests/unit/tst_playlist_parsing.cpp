// Recognising playlist links and reading the first stream address out of a playlist.

#include "data/playlist_resolver.h"
#include "test_paths.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Latin-1 maps each byte to one character, so reading cannot fail on odd bytes. A file that does
// not open gives a null string, which the test using it checks for.
QString fixture(const QString &name)
{
    QFile file(test::sourcePath(u"tests/fixtures/playlists/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

// Stands for "no address found", so a table column of plain strings can express an empty optional.
const QString none = u"<none>"_s;

} // namespace

class TestPlaylistParsing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The suffix is judged on the path of the parsed address, ignoring case, so a query or
    // fragment ending in .pls does not count.
    void isPlaylist_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("playlist");

        QTest::newRow(".pls") << u"http://a.gr/listen.pls"_s << true;
        QTest::newRow(".PLS in capitals") << u"http://a.gr/LISTEN.PLS"_s << true;
        QTest::newRow(".m3u") << u"https://a.gr/radio/live.m3u"_s << true;
        QTest::newRow(".M3u mixed case with query") << u"https://a.gr/live.M3u?sid=1"_s << true;
        QTest::newRow(".m3u8 is HLS") << u"https://a.gr/live.m3u8"_s << false;
        QTest::newRow("only the query ends in .pls") << u"http://a.gr/stream?format=.pls"_s << false;
        QTest::newRow("only the fragment ends in .m3u") << u"http://a.gr/stream#x.m3u"_s << false;
        QTest::newRow("plain stream") << u"http://a.gr:8000/live"_s << false;
        QTest::newRow("path shorter than four") << u"pls"_s << false;
        QTest::newRow("bare file name") << u"radio.pls"_s << true;
        QTest::newRow("empty") << QString() << false;
        // The port is not a number, so the address is invalid and its ending no longer matters.
        QTest::newRow("does not parse") << u"http://a.gr:xx/live.pls"_s << false;
    }

    void isPlaylist()
    {
        QFETCH(QString, url);
        QFETCH(bool, playlist);
        QCOMPARE(PlaylistResolver::isPlaylist(url), playlist);
    }

    // Expected is the first usable http or https address in line order; lines that offer none are
    // passed over and reading goes on.
    void firstStreamUrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");

        QTest::newRow("pls File1 before File2")
            << fixture(u"two_entries.pls"_s) << u"http://s1.example.gr:8000/live"_s;
        QTest::newRow("pls key in capitals, blanks around")
            << fixture(u"capital_key_spaces.pls"_s) << u"https://s.example.gr/radio.mp3"_s;
        QTest::newRow("m3u with CR LF") << fixture(u"crlf.m3u"_s) << u"http://sfera.example.gr/stream"_s;
        QTest::newRow("scheme in capitals only") << fixture(u"capital_scheme.m3u"_s) << none;
        QTest::newRow("Title line is not a stream") << u"[playlist]\nTitle1=http://x.gr/\n"_s << none;
        QTest::newRow("File10 reads like File1") << u"File10=https://ten.gr/s\n"_s << u"https://ten.gr/s"_s;
        // An empty value does not end the search: the next line supplies the result.
        QTest::newRow("file entry without value") << u"File1=\nhttp://next.gr/s"_s << u"http://next.gr/s"_s;
        QTest::newRow("= as first character") << u"=http://x.gr/s\n"_s << none;
        QTest::newRow("bare m3u line with blanks") << u"  \thttp://x.gr/s  \n"_s << u"http://x.gr/s"_s;
        QTest::newRow("other schemes skipped")
            << u"rtsp://x.gr/s\nftp://x.gr/s\nhttps://y.gr/s"_s << u"https://y.gr/s"_s;
        QTest::newRow("empty text") << QString() << none;
        // A lone CR is no line break, so the text is one line starting with # and the address in
        // it is not seen.
        QTest::newRow("CR only does not split") << u"#EXTM3U\rhttp://x.gr/s"_s << none;
    }

    void firstStreamUrl()
    {
        QFETCH(QString, text);
        QFETCH(QString, url);
        // A row that expects an address must have text. Null here points to a fixture that was not
        // read, and fails before the parser is blamed.
        QVERIFY(!text.isNull() || url == none);
        QCOMPARE(PlaylistResolver::firstStreamUrl(text).value_or(none), url);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistParsing)
#include "tst_playlist_parsing.moc"
