/*
 * Runs the station colour schemes, the resolver that follows the current station and the logo
 * image item against a local HTTP server with canned answers. A scheme test asks StationSchemes
 * through a callback that fills a shared Result, spins the event loop until it is filled, then
 * compares the scheme role by role with one computed directly. Logo tests create the QML item in
 * an engine of their own and poll its status property. The server and its request log are shared
 * by the whole run, so request counts carry over from one test to the next and the order of the
 * tests matters.
 */
#include "color/scheme_from_image.h"
#include "config.h"
#include "cpu_timer.h"
#include "http_server.h"
#include "platform/network_cache.h"
#include "ui/station_logo_image.h"
#include "ui/station_logos.h"
#include "ui/station_theme.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <array>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace brizolet;
using brizolet::test::Answer;
using brizolet::test::HttpServer;

namespace {

// Encodes a single flat colour, so scaling the picture down cannot change which colour a scheme is
// drawn from.
QByteArray pngOf(const QColor &colour, QSize size = { 200, 200 })
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG whose header declares width × height, one bit a pixel, all of it black: small to send,
// and decoding it would still walk every one of its rows.
QByteArray declaredPng(quint32 width, quint32 height)
{
    // Frames one PNG chunk: data length, four-letter type, data, checksum. The length counts the
    // data alone, while the CRC covers the type and the data together, which is why both are
    // joined in `typed` first.
    const auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray out;
        // PNG numbers are big-endian whatever the host's byte order: 30000 is 0x7530 and goes out
        // as 00 00 75 30.
        const auto be32 = [&out](quint32 v) {
            out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
        };
        be32(quint32(data.size()));
        const QByteArray typed = QByteArray(type) + data;
        out += typed;
        be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
        return out;
    };
    QByteArray header;
    for (const quint32 v : { width, height })
        header.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    // After the size come bit depth 1, colour type 0 (grey), then compression, filter and
    // interlace methods, all 0.
    header.append(char(1)).append(char(0)).append(char(0)).append(char(0)).append(char(0)); // 1-bit grey
    z_stream stream {};
    deflateInit(&stream, 9);
    // One scanline is a filter byte (0, no filter) followed by the pixels packed eight to a byte
    // and rounded up. A width of 4097 gives 1 + 4104 / 8 = 514 bytes, 4096 gives 513. Zero bits
    // are black in greyscale, so this one row serves for the whole picture.
    const QByteArray row(qsizetype(1 + (width + 7) / 8), '\0');
    QByteArray compressed;
    std::array<char, 65536> chunkOut {};
    for (quint32 y = 0; y < height; ++y) {
        // zlib declares its input pointer non-const but deflate only reads from it, so the cast
        // leaves the shared row unchanged. The pointer and count are set again for each row
        // because deflate advances them.
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        // Only the last row finishes the stream. Finishing earlier would end the data before the
        // declared height was reached.
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output buffer may mean that deflate holds more, so it is called
        // again until it leaves room. Only the part written, 65536 minus avail_out, is appended
        // each time.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunkOut.data());
            stream.avail_out = uInt(chunkOut.size());
            deflate(&stream, flush);
            compressed.append(chunkOut.data(), qsizetype(chunkOut.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed)
        + chunk("IEND", {});
}

// The id is also the first half of the key under which the scheme is cached ("red" becomes
// "red/dark"), so stations that must not share a scheme need different ids.
Station withLogoUrl(const QString &id, const QUrl &logo)
{
    return Station(id, u"Λογότυπο "_s + id, u"http://127.0.0.1:9/s"_s, { .logoUrl = logo.toString() });
}

// Equal means the same brightness and the same ARGB value in every colour role; a single differing
// role is enough to fail.
bool sameScheme(const ColorScheme &a, const ColorScheme &b)
{
    if (a.brightness() != b.brightness())
        return false;
    for (std::size_t role = 0; role < color::kRoleCount; ++role) {
        if (a.argb(ColorScheme::Role(role)) != b.argb(ColorScheme::Role(role)))
            return false;
    }
    return true;
}

// The answer of one schemeFor call.
struct Result {
    // Empty until the callback has run, which lets a test tell "not answered yet" from any scheme
    // it might receive.
    std::optional<ColorScheme> scheme;
};

} // namespace

class TestStationTheme : public QObject {
    Q_OBJECT

    HttpServer _server;
    QNetworkAccessManager _network;

    // Starts a request and returns at once; the caller waits on the returned Result. The callback
    // holds its own reference to it, so an answer that comes after a test has given up still
    // writes to live memory. The test object is the receiver and outlives each request.
    std::shared_ptr<Result> ask(StationSchemes &schemes, const Station &station, Brightness brightness)
    {
        auto result = std::make_shared<Result>();
        schemes.schemeFor(station, brightness, this, [result](const ColorScheme &s) { result->scheme = s; });
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_server.isListening());
        _server.setAnswer(u"/red.png"_s, Answer::ok(pngOf(QColor(0xC6, 0x28, 0x28)), "image/png"));
        _server.setAnswer(u"/missing.png"_s, Answer::withStatus(404, "not here"));
        _server.setAnswer(u"/garbage.png"_s, Answer::ok("<html>oops</html>", "image/png"));
        _server.setAnswer(u"/never.png"_s, Answer::never());
        Answer slow = Answer::ok(pngOf(QColor(0x28, 0x28, 0xC6)), "image/png");
        // Leaves time to switch station or brightness while the request is still open.
        slow.delay = std::chrono::milliseconds(400);
        _server.setAnswer(u"/slow.png"_s, slow);
        // The unpacked rows would take 30000 × 3751 = 112,530,000 bytes, though the zeros compress
        // to a small body.
        _server.setAnswer(u"/huge.png"_s, Answer::ok(declaredPng(30000, 30000), "image/png"));
        // Tall enough to scale to a logo, so only the side limit refuses it.
        _server.setAnswer(u"/wide.png"_s, Answer::ok(declaredPng(4097, 1024), "image/png"));
        // A fine image followed by more than the limit of bytes that an image reader never looks at.
        _server.setAnswer(u"/heavy.png"_s,
            Answer::ok(pngOf(QColor(0xC6, 0x28, 0x28)) + QByteArray(StationLogoImage::maxBodyBytes, '\0'),
                "image/png"));
        // Exactly 4096 on both sides, the counterpart of /wide.png: together they pin the limit
        // from both sides, 4096 accepted and 4097 refused.
        _server.setAnswer(u"/square.png"_s, Answer::ok(declaredPng(4096, 4096), "image/png"));
    }

    void fallsBackToThePaletteScheme_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no logo") << QString();
        QTest::newRow("not found") << u"/missing.png"_s;
        QTest::newRow("not an image") << u"/garbage.png"_s;
        QTest::newRow("no answer within the limit") << u"/never.png"_s;
        QTest::newRow("not a web address") << u"ftp://127.0.0.1/x.png"_s;
        QTest::newRow("declares 30000 x 30000") << u"/huge.png"_s;
        QTest::newRow("declares one column too many") << u"/wide.png"_s;
        QTest::newRow("body over the limit") << u"/heavy.png"_s;
    }
    void fallsBackToThePaletteScheme()
    {
        QFETCH(QString, path);
        // The short limit is what ends the /never.png row; it has to stay well below the 3000 ms
        // that the test waits for an answer.
        StationSchemes schemes(&_network, std::chrono::milliseconds(300));
        // An empty path makes a station without a logo, a path starting with a slash is resolved
        // against the test server, and anything else, such as the ftp address, is taken as a
        // complete URL.
        const Station station = path.isEmpty()
            ? Station(u"plain"_s, u"Απλός Σταθμός"_s, u"http://127.0.0.1:9/s"_s)
            : withLogoUrl(u"broken"_s, path.startsWith(u'/') ? _server.url(path) : QUrl(path));
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            const auto result = ask(schemes, station, brightness);
            QTRY_VERIFY_WITH_TIMEOUT(result->scheme.has_value(), 3000);
            // The expected scheme is computed from the station's own fallback colour, so a scheme
            // that merely exists is not enough to pass.
            const ColorScheme expected
                = ColorScheme::tonalSpot(StationLogos::fallbackArgb(station), brightness);
            QVERIFY(sameScheme(*result->scheme, expected));
        }
        // Failures are kept: asking again goes nowhere near the server.
        const int requests = int(_server.requests().size());
        const auto again = ask(schemes, station, Brightness::dark);
        QTRY_VERIFY(again->scheme.has_value());
        QCOMPARE(int(_server.requests().size()), requests);
        QVERIFY(schemes.isCached(station.id() + u"/light"_s));
        QVERIFY(schemes.isCached(station.id() + u"/dark"_s));
    }

    void loadedLogoGivesItsOwnScheme()
    {
        StationSchemes schemes(&_network);
        const Station station = withLogoUrl(u"red"_s, _server.url(u"/red.png"_s));
        // Counting from a baseline keeps the check right even if another test has fetched the same
        // picture before.
        const int before = _server.requestCount("/red.png");
        const auto result = ask(schemes, station, Brightness::dark);
        QTRY_VERIFY(result->scheme.has_value());
        QCOMPARE(_server.requestCount("/red.png"), before + 1);
        QCOMPARE(_server.requests().last().header("User-Agent"), config::userAgent().toUtf8());

        // The same red as the served logo at 96 × 96. Since both are flat, the scheme of this
        // sample must equal the one taken from the downloaded picture.
        QImage sample(96, 96, QImage::Format_ARGB32);
        sample.fill(QColor(0xC6, 0x28, 0x28));
        QVERIFY(sameScheme(*result->scheme, schemeFromImage(sample, Brightness::dark)));
        // Without this, a silent fall back to the palette could go unnoticed if both schemes
        // happened to agree.
        QVERIFY(!sameScheme(*result->scheme, StationSchemes::fallbackScheme(station, Brightness::dark)));
        QVERIFY(result->scheme->dark());
    }

    void shippedLogoGivesItsOwnScheme()
    {
        // No network manager at all: a logo from the resources has to be read without one.
        StationSchemes schemes(nullptr);
        const Station station(u"ert-proto"_s, u"ΕΡΤ Πρώτο"_s, u"http://127.0.0.1:9/s"_s,
            { .logoAsset = u"assets/logos/ert-proto.png"_s });
        const auto result = ask(schemes, station, Brightness::light);
        QTRY_VERIFY(result->scheme.has_value());
        const QImage sample = StationLogoImage::decodeFile(u":/assets/logos/ert-proto.png"_s, 96);
        QCOMPARE(sample.size(), QSize(96, 96));
        QVERIFY(sameScheme(*result->scheme, schemeFromImage(sample, Brightness::light)));
    }

    void answersAfterTheCallReturnsEvenWhenCached()
    {
        StationSchemes schemes(&_network);
        const Station station(u"quick"_s, u"Γρήγορος"_s, u"http://127.0.0.1:9/s"_s);
        const auto first = ask(schemes, station, Brightness::light);
        // No event loop has run since the request, so a filled result here would mean that the
        // callback ran inside schemeFor. The same check below covers the answer that is already
        // cached.
        QVERIFY(!first->scheme);
        QTRY_VERIFY(first->scheme.has_value());
        const auto second = ask(schemes, station, Brightness::light);
        QVERIFY(!second->scheme);
        QTRY_VERIFY(second->scheme.has_value());
    }

    void goneReceiverGetsNoAnswer()
    {
        StationSchemes schemes(&_network);
        bool called = false;
        {
            // Destroyed at the end of this block, before the event loop gets a chance to deliver
            // the answer.
            QObject receiver;
            schemes.schemeFor(Station(u"gone"_s, u"Φεύγει"_s, u"http://127.0.0.1:9/s"_s), Brightness::light,
                &receiver, [&called](const ColorScheme &) { called = true; });
        }
        // Waiting for the cache entry shows that the scheme was worked out, so the missing call is
        // due to the receiver and not to a request still running.
        QTRY_VERIFY(schemes.isCached(u"gone/light"_s));
        QVERIFY(!called);
    }

    void lateAnswerForAnEarlierStationIsIgnored()
    {
        StationSchemes schemes(&_network);
        StationSchemeResolver resolver;
        resolver.setSchemes(&schemes);
        const Station slow = withLogoUrl(u"slow"_s, _server.url(u"/slow.png"_s));
        const Station plain(u"next"_s, u"Επόμενος"_s, u"http://127.0.0.1:9/s"_s);
        resolver.setStation(slow);
        // The switch must happen with the request under way, so the test waits until the server
        // has seen it. The exact count of 1 relies on no earlier test fetching /slow.png.
        QTRY_COMPARE(_server.requestCount("/slow.png"), 1);
        resolver.setStation(plain);
        QTRY_VERIFY(resolver.resolved());
        const ColorScheme expected = StationSchemes::fallbackScheme(plain, Brightness::light);
        QVERIFY(sameScheme(resolver.scheme(), expected));
        // The slow logo's scheme arrives (it is cached) and leaves the new station's colours alone.
        QTRY_VERIFY_WITH_TIMEOUT(schemes.isCached(u"slow/light"_s), 3000);
        // Runs the event loop a little longer, so that a callback queued along with the caching
        // would have reached the resolver before the colours are compared.
        QTest::qWait(20);
        QVERIFY(sameScheme(resolver.scheme(), expected));
    }

    void newStationKeepsColoursNewBrightnessDropsThem()
    {
        StationSchemes schemes(&_network);
        StationSchemeResolver resolver;
        resolver.setSchemes(&schemes);
        const Station first(u"one"_s, u"Ένας"_s, u"http://127.0.0.1:9/1"_s);
        const Station second(u"two"_s, u"Δεύτερος Σταθμός"_s, u"http://127.0.0.1:9/2"_s);
        resolver.setStation(first);
        QTRY_VERIFY(resolver.resolved());

        // Same brightness, another station: the old scheme stays until the new one arrives.
        resolver.setStation(second);
        // Checked before the event loop runs again, so the scheme seen here can only be the one
        // kept from the first station.
        QVERIFY(resolver.resolved());
        QVERIFY(sameScheme(resolver.scheme(), StationSchemes::fallbackScheme(first, Brightness::light)));
        QTRY_VERIFY(sameScheme(resolver.scheme(), StationSchemes::fallbackScheme(second, Brightness::light)));

        // Another brightness: dropped at once, then the dark scheme under its own key.
        resolver.setDark(true);
        // Also checked before any event is handled: the light scheme has to go inside setDark
        // itself, not when the dark one arrives.
        QVERIFY(!resolver.resolved());
        QTRY_VERIFY(resolver.resolved());
        QVERIFY(sameScheme(resolver.scheme(), StationSchemes::fallbackScheme(second, Brightness::dark)));
        QVERIFY(schemes.isCached(u"two/dark"_s));

        // A light answer still on its way when the brightness turns to dark (already cached, so
        // it arrives first) is not shown.
        const Station slow = withLogoUrl(u"slow-dark"_s, _server.url(u"/slow.png"_s));
        // Puts the dark scheme in the cache first, at the cost of one slow download, and keeps it
        // as the expected result.
        const auto cached = ask(schemes, slow, Brightness::dark);
        QTRY_VERIFY_WITH_TIMEOUT(cached->scheme.has_value(), 3000);
        // Order matters: going light before setting the station starts the light request, and
        // going dark straight after leaves it open while the cached dark answer overtakes it.
        resolver.setDark(false);
        resolver.setStation(slow);
        resolver.setDark(true);
        QTRY_VERIFY(resolver.resolved());
        // Once the light scheme is cached, the late answer has had its chance to overwrite the
        // dark colours.
        QTRY_VERIFY_WITH_TIMEOUT(schemes.isCached(u"slow-dark/light"_s), 3000);
        QTest::qWait(20);
        QVERIFY(sameScheme(resolver.scheme(), *cached->scheme));
    }

    void logoLimits_data()
    {
        QTest::addColumn<QUrl>("source");
        QTest::addColumn<int>("status");
        const int ready = int(StationLogoImage::Status::Ready), error = int(StationLogoImage::Status::Error);
        QTest::newRow("at the largest side") << _server.url(u"/square.png"_s) << ready;
        QTest::newRow("declares 30000 x 30000") << _server.url(u"/huge.png"_s) << error;
        QTest::newRow("declares one column too many") << _server.url(u"/wide.png"_s) << error;
        QTest::newRow("body over the limit") << _server.url(u"/heavy.png"_s) << error;
        // A placeholder, since the temporary folder with the real file exists only while the test
        // function runs; logoLimits replaces it with that file's address.
        QTest::newRow("file address from a station") << QUrl(u"file:<png>"_s) << error;
        QTest::newRow("shipped logo") << QUrl(u"qrc:/assets/logos/ert-proto.png"_s) << ready;
    }

    void logoLimits()
    {
        QFETCH(QUrl, source);
        QFETCH(int, status);
        QTemporaryDir folder;
        // The file holds a valid PNG, so the expected error comes from the kind of address and not
        // from the content.
        if (source == QUrl(u"file:<png>"_s)) {
            QFile png(folder.filePath(u"logo.png"_s));
            QVERIFY(png.open(QIODevice::WriteOnly));
            png.write(pngOf(Qt::darkGreen));
            png.close();
            source = QUrl::fromLocalFile(png.fileName());
        }
        QQmlEngine engine;
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData(
            "import Brizolet\nStationLogoImage { width: 52; height: 52; pixelSize: 52 }", QUrl());
        std::unique_ptr<QObject> logo(component.createWithInitialProperties({ { u"source"_s, source } }));
        QVERIFY2(logo, qPrintable(component.errorString()));
        // Waits for either final state, so a wrong outcome fails in the comparison below with both
        // values shown instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(logo->property("status").toInt() == int(StationLogoImage::Status::Ready)
                || logo->property("status").toInt() == int(StationLogoImage::Status::Error),
            10000);
        QCOMPARE(logo->property("status").toInt(), status);
    }

    void logoDecodesAwayFromTheGuiThread()
    {
        // Within the limits, and still a lot of rows to decode.
        const QByteArray bytes = declaredPng(4096, 4096);
        _server.setAnswer(u"/big.png"_s, Answer::ok(bytes, "image/png"));
        // Measures a direct decode of the same bytes on this machine, the yardstick for the GUI
        // thread's share further down.
        const test::CpuTimer decoding;
        QVERIFY(!StationLogoImage::decode(bytes, 52).isNull());
        const qint64 decodeMs = decoding.elapsedMs();

        QQmlEngine engine;
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData(
            "import Brizolet\nStationLogoImage { width: 52; height: 52; pixelSize: 52 }", QUrl());
        // Started before the item is created, so work done during creation counts against the GUI
        // thread too.
        const test::CpuTimer onGuiThread;
        std::unique_ptr<QObject> logo(
            component.createWithInitialProperties({ { u"source"_s, _server.url(u"/big.png"_s) } }));
        QTRY_COMPARE_WITH_TIMEOUT(
            logo->property("status").toInt(), int(StationLogoImage::Status::Ready), 10000);
        const qint64 guiMs = onGuiThread.elapsedMs();
        // Passes only if the GUI thread spent less than half the decoding time: with 100 ms of
        // decoding, 49 ms passes and 50 ms fails. Decoding there even once would exceed that.
        QVERIFY2(
            guiMs * 2 < decodeMs, qPrintable(u"GUI thread %1 ms, decoding %2 ms"_s.arg(guiMs).arg(decodeMs)));
    }

    void shippedLogosAreDecodedOncePerSize()
    {
        QStringList paths;
        for (QDirIterator files(u":/assets/logos"_s, QDir::Files); files.hasNext();)
            paths.append(files.next());
        // The timing comparison at the end needs enough logos for the decoding to outweigh the
        // lookups.
        QVERIFY(paths.size() > 10);

        // The sizes 47 and 94 are used by no other test here, so nothing in this run has asked for
        // them before.
        const QImage first = StationLogoImage::bundledLogo(paths.front(), 47);
        QCOMPARE(first, StationLogoImage::decodeFile(paths.front(), 47));
        // Equal cache keys mean that both images share the same pixel data; a second decode would
        // give equal pixels under a different key.
        QCOMPARE(StationLogoImage::bundledLogo(paths.front(), 47).cacheKey(), first.cacheKey());
        const QImage larger = StationLogoImage::bundledLogo(paths.front(), 94);
        QCOMPARE(larger, StationLogoImage::decodeFile(paths.front(), 94));
        QVERIFY(larger.width() > first.width());

        // The first one asked for at a size brought the others along in the background.
        StationLogoImage::waitForBundledPrefetches();
        QList<QImage> decoded;
        const test::CpuTimer decoding;
        for (const QString &path : paths)
            decoded.append(StationLogoImage::decodeFile(path, 47));
        const qint64 decodeMs = decoding.elapsedMs();
        QList<QImage> kept;
        const test::CpuTimer lookingUp;
        for (const QString &path : paths)
            kept.append(StationLogoImage::bundledLogo(path, 47));
        const qint64 lookUpMs = lookingUp.elapsedMs();
        QCOMPARE(kept, decoded);
        // Lookups must take less than a quarter of the decoding time: against 40 ms of decoding, 9
        // ms passes and 10 ms fails.
        QVERIFY2(lookUpMs * 4 < decodeMs,
            qPrintable(u"decoding %1 ms, from the kept ones %2 ms"_s.arg(decodeMs).arg(lookUpMs)));
    }

    void engineImagesComeFromTheDiskCacheWithTheUserAgent()
    {
        QTemporaryDir cacheDir;
        // The engine does not take ownership of its factory, so this is declared before the engine
        // and therefore destroyed after it.
        CachedNetworkAccessFactory factory(cacheDir.path());
        Answer cacheable = Answer::ok(pngOf(Qt::darkGreen), "image/png");
        // Lets the answer be stored and counted as fresh for an hour, so the second read needs no
        // request to the server.
        cacheable.headers = { { "Cache-Control", "max-age=3600" } };
        _server.setAnswer(u"/cached.png"_s, cacheable);
        const QUrl url = _server.url(u"/cached.png"_s);

        QQmlEngine engine;
        engine.addImportPath(u":/"_s);
        engine.setNetworkAccessManagerFactory(&factory);
        QQmlComponent component(&engine);
        component.setData(
            "import Brizolet\nStationLogoImage { width: 52; height: 52; pixelSize: 52 }", QUrl());
        std::unique_ptr<QObject> first(component.createWithInitialProperties({ { u"source"_s, url } }));
        QVERIFY2(first, qPrintable(component.errorString()));
        QTRY_COMPARE(first->property("status").toInt(), int(StationLogoImage::Status::Ready));
        QCOMPARE(_server.requestCount("/cached.png"), 1);
        QCOMPARE(_server.requests().last().header("User-Agent"), config::userAgent().toUtf8());

        // A second manager of the same factory (another run, another loader thread) reads the disk.
        std::unique_ptr<QNetworkAccessManager> other(factory.create(nullptr));
        // Declared after its manager so that it is destroyed first; the manager has no parent and
        // belongs to the unique_ptr above.
        std::unique_ptr<QNetworkReply> reply(other->get(QNetworkRequest(url)));
        QTRY_VERIFY(reply->isFinished());
        // The attribute shows where the reply came from, and the unchanged request count confirms
        // it from the server's side.
        QVERIFY(reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());
        QCOMPARE(_server.requestCount("/cached.png"), 1);

        // With the caching factory in place, a 404 must still end in the error state.
        std::unique_ptr<QObject> broken(
            component.createWithInitialProperties({ { u"source"_s, _server.url(u"/missing.png"_s) } }));
        QTRY_COMPARE(broken->property("status").toInt(), int(StationLogoImage::Status::Error));
    }
};

QTEST_MAIN(TestStationTheme)
#include "tst_station_theme.moc"
