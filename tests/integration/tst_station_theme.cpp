#include "color/scheme_from_image.h"
#include "config.h"
#include "http_server.h"
#include "platform/network_cache.h"
#include "ui/station_logo_image.h"
#include "ui/station_logos.h"
#include "ui/station_theme.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace brizolet;
using brizolet::test::Answer;
using brizolet::test::HttpServer;

namespace {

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

Station withLogoUrl(const QString &id, const QUrl &logo)
{
    return Station(id, u"Λογότυπο "_s + id, u"http://127.0.0.1:9/s"_s, { .logoUrl = logo.toString() });
}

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
    std::optional<ColorScheme> scheme;
};

} // namespace

class TestStationTheme : public QObject {
    Q_OBJECT

    HttpServer _server;
    QNetworkAccessManager _network;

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
        slow.delay = std::chrono::milliseconds(400);
        _server.setAnswer(u"/slow.png"_s, slow);
    }

    void fallsBackToThePaletteScheme_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no logo") << QString();
        QTest::newRow("not found") << u"/missing.png"_s;
        QTest::newRow("not an image") << u"/garbage.png"_s;
        QTest::newRow("no answer within the limit") << u"/never.png"_s;
        QTest::newRow("not a web address") << u"ftp://127.0.0.1/x.png"_s;
    }
    void fallsBackToThePaletteScheme()
    {
        QFETCH(QString, path);
        StationSchemes schemes(&_network, std::chrono::milliseconds(300));
        const Station station = path.isEmpty()
            ? Station(u"plain"_s, u"Απλός Σταθμός"_s, u"http://127.0.0.1:9/s"_s)
            : withLogoUrl(u"broken"_s, path.startsWith(u'/') ? _server.url(path) : QUrl(path));
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            const auto result = ask(schemes, station, brightness);
            QTRY_VERIFY_WITH_TIMEOUT(result->scheme.has_value(), 3000);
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
        const int before = _server.requestCount("/red.png");
        const auto result = ask(schemes, station, Brightness::dark);
        QTRY_VERIFY(result->scheme.has_value());
        QCOMPARE(_server.requestCount("/red.png"), before + 1);
        QCOMPARE(_server.requests().last().header("User-Agent"), config::userAgent().toUtf8());

        QImage sample(96, 96, QImage::Format_ARGB32);
        sample.fill(QColor(0xC6, 0x28, 0x28));
        QVERIFY(sameScheme(*result->scheme, schemeFromImage(sample, Brightness::dark)));
        QVERIFY(!sameScheme(*result->scheme, StationSchemes::fallbackScheme(station, Brightness::dark)));
        QVERIFY(result->scheme->dark());
    }

    void shippedLogoGivesItsOwnScheme()
    {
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
            QObject receiver;
            schemes.schemeFor(Station(u"gone"_s, u"Φεύγει"_s, u"http://127.0.0.1:9/s"_s), Brightness::light,
                &receiver, [&called](const ColorScheme &) { called = true; });
        }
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
        QTRY_COMPARE(_server.requestCount("/slow.png"), 1);
        resolver.setStation(plain);
        QTRY_VERIFY(resolver.resolved());
        const ColorScheme expected = StationSchemes::fallbackScheme(plain, Brightness::light);
        QVERIFY(sameScheme(resolver.scheme(), expected));
        // The slow logo's scheme arrives (it is cached) and leaves the new station's colours alone.
        QTRY_VERIFY_WITH_TIMEOUT(schemes.isCached(u"slow/light"_s), 3000);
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
        QVERIFY(resolver.resolved());
        QVERIFY(sameScheme(resolver.scheme(), StationSchemes::fallbackScheme(first, Brightness::light)));
        QTRY_VERIFY(sameScheme(resolver.scheme(), StationSchemes::fallbackScheme(second, Brightness::light)));

        // Another brightness: dropped at once, then the dark scheme under its own key.
        resolver.setDark(true);
        QVERIFY(!resolver.resolved());
        QTRY_VERIFY(resolver.resolved());
        QVERIFY(sameScheme(resolver.scheme(), StationSchemes::fallbackScheme(second, Brightness::dark)));
        QVERIFY(schemes.isCached(u"two/dark"_s));

        // A light answer still on its way when the brightness turns to dark (already cached, so
        // it arrives first) is not shown.
        const Station slow = withLogoUrl(u"slow-dark"_s, _server.url(u"/slow.png"_s));
        const auto cached = ask(schemes, slow, Brightness::dark);
        QTRY_VERIFY_WITH_TIMEOUT(cached->scheme.has_value(), 3000);
        resolver.setDark(false);
        resolver.setStation(slow);
        resolver.setDark(true);
        QTRY_VERIFY(resolver.resolved());
        QTRY_VERIFY_WITH_TIMEOUT(schemes.isCached(u"slow-dark/light"_s), 3000);
        QTest::qWait(20);
        QVERIFY(sameScheme(resolver.scheme(), *cached->scheme));
    }

    void engineImagesComeFromTheDiskCacheWithTheUserAgent()
    {
        QTemporaryDir cacheDir;
        CachedNetworkAccessFactory factory(cacheDir.path());
        Answer cacheable = Answer::ok(pngOf(Qt::darkGreen), "image/png");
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
        std::unique_ptr<QNetworkReply> reply(other->get(QNetworkRequest(url)));
        QTRY_VERIFY(reply->isFinished());
        QVERIFY(reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool());
        QCOMPARE(_server.requestCount("/cached.png"), 1);

        std::unique_ptr<QObject> broken(
            component.createWithInitialProperties({ { u"source"_s, _server.url(u"/missing.png"_s) } }));
        QTRY_COMPARE(broken->property("status").toInt(), int(StationLogoImage::Status::Error));
    }
};

QTEST_MAIN(TestStationTheme)
#include "tst_station_theme.moc"
