// The directory client against loopback mirrors: discovery, the order and fallback of mirrors,
// time limits, the error text, and what is kept between calls.

#include "coro_wait.h"
#include "data/radio_browser_api.h"
#include "http_server.h"
#include "test_paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace brizolet;
using namespace brizolet::test;

// Checks RadioBrowserApi against HTTP servers run by the test. A Directory holds one discovery
// server and three mirrors, and its settings() point the client at them with a short time limit
// and a shuffle that records its input and keeps the order. A test sets the answers, calls the
// client through wait(), then compares the result or error text and the number of requests the
// servers saw. The fixed order is what lets the tests name the mirror to be asked next. A
// Directory must outlive the client made from its settings.
Q_DECLARE_METATYPE(brizolet::test::Answer)

namespace {

// The servers' answers are set by this path without its query; the target below is what a request
// line must hold in full.
const QByteArray stationsPath = "/json/stations/bycountrycodeexact/GR";
// Compared as one text, so the order of the parameters counts as well as their values.
const QByteArray stationsTarget = stationsPath + "?hidebroken=true&order=clickcount&reverse=true&limit=3000";

// JSON written with single quotes, for readability (and because moc misreads raw string literals).
QByteArray json(const char *singleQuoted)
{
    // Every single quote is replaced, so a value written this way cannot contain an apostrophe.
    return QByteArray(singleQuoted).replace('\'', '"');
}

QByteArray directoryAnswer()
{
    QFile file(sourcePath(u"tests/fixtures/radio_browser/stations_gr.json"_s));
    // A fixture that cannot be opened gives an empty body, which then shows up as a failed
    // comparison in the test that uses it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray serversAnswer(const QStringList &hosts)
{
    Json servers = Json::array();
    // Each host becomes an object with a name and an ip, and the names are what the tests expect
    // back as hosts.
    for (const QString &host : hosts)
        servers.push_back({ { "name", toStdString(host) }, { "ip", "127.0.0.1" } });
    return QByteArray::fromStdString(servers.dump());
}

// Keeps order and repeats, so comparing two lists of names also checks the sorting and the number
// of stations.
QStringList namesOf(const QList<Station> &stations)
{
    QStringList names;
    for (const Station &station : stations)
        names.append(station.name());
    return names;
}

// The stations expected from the fixture, in this order. FM Radio stands there twice: two stations
// with the same name are both kept.
const QStringList fixtureNames { u"Sfera 102.2"_s, u"Kosmos 93,6"_s, u"Rythmos 94.9"_s, u"Δίεση 101.3"_s,
    u"Hi-Fi Jazz"_s, u"Web Radio Κρήτη"_s, u"ΕΡΤ Θεσσαλονίκης 102,8"_s, u"Rock FM 96.9"_s,
    u"ERT First Programme"_s, u"Dance Radio 95,2"_s, u"FM Radio"_s, u"FM Radio"_s };

} // namespace

class TestRadioBrowserApi : public QObject {
    Q_OBJECT

private:
    // A discovery server and three mirrors; the mirrors are tried in the order the shuffle leaves,
    // which here is the order given (the shuffle records what it was handed).
    struct Directory {
        HttpServer discovery;
        HttpServer mirror[3];
        // Gets one entry per shuffle, so its size tells how often the hosts were chosen and its
        // content what they were before shuffling.
        QList<QStringList> shuffled;

        // An empty list makes the client use the fallback hosts, so a test that says nothing about
        // discovery gets the three mirrors in order.
        Directory() { discovery.setAnswer(u"/json/servers"_s, Answer::ok("[]")); }

        // The shuffle captures this Directory, so it has to be declared before the client that
        // uses it, as the tests do. The two-second default is shortened where a test waits for a
        // timeout.
        RadioBrowserSettings settings(std::chrono::milliseconds limit = 2s)
        {
            return {
                .discoveryHost = discovery.host(),
                .fallbackHosts = { mirror[0].host(), mirror[1].host(), mirror[2].host() },
                .scheme = u"http"_s,
                .timeLimit = limit,
                .shuffle = [this](QStringList &hosts) { shuffled.append(hosts); },
            };
        }

        void checkHeaders() const
        {
            // Gathers the requests of the discovery server and the mirrors, so the same header
            // rules are checked for both kinds. An empty problem text means the headers are as
            // they should be.
            QList<RecordedRequest> all = discovery.requests();
            for (const HttpServer &m : mirror)
                all += m.requests();
            for (const RecordedRequest &request : all)
                QVERIFY2(request.headerProblem().isEmpty(), qPrintable(request.headerProblem()));
        }
    };

    QNetworkAccessManager _client;

private Q_SLOTS:
    void discoveredMirrorAnswers()
    {
        Directory dir;
        // Just the middle mirror is named, so a client that went on to the fallback list would
        // start at the wrong one.
        dir.discovery.setAnswer(u"/json/servers"_s, Answer::ok(serversAnswer({ dir.mirror[1].host() })));
        dir.mirror[1].setAnswer(QString::fromLatin1(stationsPath), Answer::ok(directoryAnswer()));
        RadioBrowserApi api(&_client, dir.settings());

        const auto outcome = wait(api.greekStations());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(namesOf(*outcome.value), fixtureNames);
        QCOMPARE(outcome.value->first().source(), StationSource::radioBrowser);
        // The shuffle was handed the discovered host alone: the fallback hosts are not added to a
        // list that was found.
        QCOMPARE(dir.shuffled, QList<QStringList> { { dir.mirror[1].host() } });
        QCOMPARE(dir.mirror[1].requests().size(), 1);
        QCOMPARE(dir.mirror[1].requests().first().target, stationsTarget);
        QCOMPARE(dir.discovery.requests().first().target, "/json/servers");
        dir.checkHeaders();
    }

    void discovery_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("fallback");

        QTest::newRow("empty list") << Answer::ok("[]") << true;
        // The body is a good list, but the status decides: it is not read as one.
        QTest::newRow("non-200 with a list")
            << Answer::withStatus(503, json("[{'name':'x.example'}]")) << true;
        QTest::newRow("not JSON") << Answer::ok("<html>busy</html>", "text/html") << true;
        QTest::newRow("an object") << Answer::ok(json("{'name':'x.example'}")) << true;
        // One bad element voids the whole list. The good HOST before it is not kept either.
        QTest::newRow("an element without a name")
            << Answer::ok(json("[{'name':'HOST'},{'ip':'10.0.0.1'}]")) << true;
        QTest::newRow("a name that is not text") << Answer::ok(json("[{'name':'HOST'},{'name':7}]")) << true;
        QTest::newRow("never answering") << Answer::never() << true;
        QTest::newRow("connection dropped") << Answer::drop() << true;
        QTest::newRow("two good names")
            << Answer::ok(json("[{'name':'HOST'},{'name':'b.example'}]")) << false;
        // The list may take 64 KiB; more fails the request. (HOST grows by the port's digits.)
        const QByteArray list = json("[{'name':'HOST'},{'name':'b.example'}");
        // The blanks that bring the unreplaced body to exactly 64 KiB: the text so far is 37 bytes
        // and the closing bracket one more, so 65536 - 37 - 1 = 65498.
        const int room = 64 * 1024 - int(list.size()) - 1;
        // Twenty blanks fewer give 65516 bytes, which leaves room for HOST to grow into a real
        // host and port and stay within the limit.
        QTest::newRow("near 64 KiB") << Answer::ok(list + QByteArray(room - 20, ' ') + "]") << false;
        // One blank more gives 65537 bytes, over the limit even before HOST grows.
        QTest::newRow("a byte over 64 KiB") << Answer::ok(list + QByteArray(room + 1, ' ') + "]") << true;
    }

    void discovery()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, fallback);
        Directory dir;
        // Done here and not in the data function because the port is known only once the mirror
        // exists.
        answer.body.replace("HOST", dir.mirror[0].host().toLatin1());
        dir.discovery.setAnswer(u"/json/servers"_s, answer);
        // The row that never answers takes the full limit, so it is kept to 300 ms.
        RadioBrowserApi api(&_client, dir.settings(300ms));

        const auto hosts = wait(api.serverHosts());
        // Discovery never fails for the caller in these rows: a bad answer turns into the fallback
        // hosts.
        QVERIFY(hosts.ok());
        const QStringList expected = fallback
            ? QStringList { dir.mirror[0].host(), dir.mirror[1].host(), dir.mirror[2].host() }
            : QStringList { dir.mirror[0].host(), u"b.example"_s };
        QCOMPARE(*hosts.value, expected);
        // The fallback list goes through the shuffle just as a discovered one does.
        QCOMPARE(dir.shuffled, QList<QStringList> { expected });

        // Found once per run, also when it is the fallback list, with a single request.
        QCOMPARE(dir.discovery.requests().size(), 1);
        QCOMPARE(*wait(api.serverHosts()).value, expected);
        QCOMPARE(dir.discovery.requests().size(), 1);
        QCOMPARE(dir.shuffled.size(), 1);
    }

    void duplicateHostTriedOnce()
    {
        Directory dir;
        const QString first = dir.mirror[0].host();
        const QString second = dir.mirror[1].host();
        dir.discovery.setAnswer(u"/json/servers"_s, Answer::ok(serversAnswer({ first, second, first })));
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::withStatus(503));
        dir.mirror[1].setAnswer(QString::fromLatin1(stationsPath), Answer::withStatus(500));
        RadioBrowserApi api(&_client, dir.settings());

        const auto outcome = wait(api.greekStations());
        // The repeat is gone before the shuffle, so it cannot return as a third attempt.
        QCOMPARE(dir.shuffled, (QList<QStringList> { { first, second } }));
        QCOMPARE(dir.mirror[0].requests().size(), 1);
        QCOMPARE(dir.mirror[1].requests().size(), 1);
        QVERIFY(outcome.threw<RadioBrowserException>());
        // The error comes from the last mirror tried: 500 from the second, not 503 from the first.
        QCOMPARE(outcome.errorText(), u"RadioBrowserException: HTTP 500 from "_s + second);
    }

    void silentFirstMirrorThenSecond()
    {
        // The first mirror accepts the connection and never answers; the list comes from the
        // second one after the time limit, and the failure is not reported.
        Directory dir;
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::never());
        dir.mirror[1].setAnswer(QString::fromLatin1(stationsPath), Answer::ok(directoryAnswer()));
        RadioBrowserApi api(&_client, dir.settings(400ms));

        QElapsedTimer clock;
        clock.start();
        const auto outcome = wait(api.greekStations());
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(namesOf(*outcome.value), fixtureNames);
        // The lower bound proves that the client really waited for the first mirror; it sits 5 ms
        // under the 400 ms limit, so a timer firing slightly early still passes. The upper bound
        // shows that the second mirror was asked soon after.
        QVERIFY2(elapsed >= 395 && elapsed < 2000, qPrintable(QString::number(elapsed)));
        QCOMPARE(dir.mirror[0].requests().size(), 1);
        // An answer ends the search, so the third mirror is not asked.
        QCOMPARE(dir.mirror[2].requests().size(), 0);
    }

    void allMirrorsFail_data()
    {
        QTest::addColumn<Answer>("last");
        QTest::addColumn<QString>("pattern"); // %1: the last mirror's host

        // A good answer switched to the stalling mode: the time limit has to cover the reading of
        // the body and not just the wait for a first reply.
        Answer stalled = Answer::ok(directoryAnswer());
        stalled.mode = Answer::Mode::stallBody;
        QTest::newRow("last says 404")
            << Answer::withStatus(404) << u"^RadioBrowserException: HTTP 404 from %1$"_s;
        QTest::newRow("last never answers")
            << Answer::never()
            << u"^RadioBrowserException: Timed out after 300 ms: http://%1/json/stations/"_s;
        QTest::newRow("last stalls in the body")
            << stalled << u"^RadioBrowserException: Timed out after 300 ms: http://%1/"_s;
        // The offset is left open in the pattern, so the row does not depend on where the parser
        // gives up.
        QTest::newRow("last sends malformed JSON")
            << Answer::ok("[{\"name\":") << u"^RadioBrowserException: Malformed JSON at offset \\d+: "_s;
        // The byte 0xFF cannot occur in UTF-8, so this body is broken as text although its JSON
        // structure is complete.
        QTest::newRow("last sends invalid UTF-8") << Answer::ok(
            "[{\"name\":\"\xff\"}]") << u"^RadioBrowserException: The answer is not valid UTF-8$"_s;
        QTest::newRow("last drops the connection")
            << Answer::drop() << u"^RadioBrowserException: Connection failed for http://%1/"_s;
    }

    void allMirrorsFail()
    {
        QFETCH(Answer, last);
        QFETCH(QString, pattern);
        Directory dir;
        // The first two mirrors fail in different ways in every row, so the text can match only if
        // it comes from the third.
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::withStatus(503));
        dir.mirror[1].setAnswer(QString::fromLatin1(stationsPath), Answer::drop());
        dir.mirror[2].setAnswer(QString::fromLatin1(stationsPath), last);
        RadioBrowserApi api(&_client, dir.settings(300ms));

        const auto outcome = wait(api.greekStations());
        QVERIFY(outcome.threw<RadioBrowserException>());
        // The host is escaped because its dots would otherwise match any character.
        const QRegularExpression re(pattern.arg(QRegularExpression::escape(dir.mirror[2].host())));
        QVERIFY2(re.match(outcome.errorText()).hasMatch(), qPrintable(outcome.errorText()));
        // Each mirror gets one attempt, also the ones that drop the connection.
        for (const HttpServer &mirror : dir.mirror)
            QCOMPARE(mirror.requestCount(stationsPath), 1);
        dir.checkHeaders();
    }

    void keptListAndRefresh()
    {
        Directory dir;
        const QString path = QString::fromLatin1(stationsPath);
        dir.mirror[0].setAnswer(path, Answer::ok(directoryAnswer()));
        RadioBrowserApi api(&_client, dir.settings(300ms));

        const auto first = wait(api.greekStations());
        QVERIFY2(first.ok(), qPrintable(first.errorText()));
        const auto second = wait(api.greekStations());
        QVERIFY(second.ok());
        QCOMPARE(namesOf(*second.value), fixtureNames);
        // The second call was served from the kept list, so the mirror has still seen one request.
        QCOMPARE(dir.mirror[0].requestCount(stationsPath), 1);

        // A refresh asks again, on the mirrors chosen at the first request.
        const QByteArray smaller = json("[{'stationuuid':'n1','name':'Νέος 90.1','url':'http://n/1'}]");
        // The server now answers differently, so the new name can reach the caller only through a
        // fresh request.
        dir.mirror[0].setAnswer(path, Answer::ok(smaller));
        const auto refreshed = wait(api.greekStations(true));
        QVERIFY2(refreshed.ok(), qPrintable(refreshed.errorText()));
        QCOMPARE(namesOf(*refreshed.value), QStringList { u"Νέος 90.1"_s });
        QCOMPARE(dir.mirror[0].requestCount(stationsPath), 2);

        // A failed refresh leaves the last list for later calls without refresh.
        for (HttpServer &mirror : dir.mirror)
            mirror.setAnswer(path, Answer::withStatus(503));
        // The mirrors all fail now, and the caller that asked for the refresh gets the error even
        // though an older list is at hand.
        const auto failed = wait(api.greekStations(true));
        QVERIFY(failed.threw<RadioBrowserException>());
        const auto after = wait(api.greekStations());
        QVERIFY(after.ok());
        // The kept list is the one from the last refresh that worked, not the first one loaded.
        QCOMPARE(namesOf(*after.value), QStringList { u"Νέος 90.1"_s });
        QCOMPARE(dir.discovery.requests().size(), 1);
        QCOMPARE(dir.shuffled.size(), 1);
        // Three requests: the first load, the refresh and the failed refresh. The two calls
        // without refresh added none.
        QCOMPARE(dir.mirror[0].requestCount(stationsPath), 3);
        dir.checkHeaders();
    }

    void answerOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("nextMirror"); // the first mirror failed and the next one answered
        QTest::addColumn<QStringList>("names");
        // These first three rows break the list itself, which counts as a failure of the mirror,
        // so the next one is asked. A single element that is not an object is enough.
        QTest::newRow("an object") << json("{'stations':[]}") << true << fixtureNames;
        QTest::newRow("an array of strings") << json("['a']") << true << fixtureNames;
        QTest::newRow("records and a string")
            << json("[{'stationuuid':'a','name':'A','url':'http://a'},'b']") << true << fixtureNames;
        const char *fine = "{'stationuuid':'b','name':'B','url':'http://b'}";
        // These rows break one field of one record. That record alone is dropped, B is kept and
        // the mirror counts as having answered.
        for (const auto &[label, field] :
            { std::pair("bit rate as text", "'bitrate':'128'"), std::pair("name as number", "'name':7"),
                std::pair("address as object", "'url':{'a':1}"), std::pair("tags as array", "'tags':['pop']"),
                std::pair("id as true", "'stationuuid':true") }) {
            // For name, url and stationuuid the bad field repeats a key set earlier in the record,
            // so the row relies on the later value winning.
            const QByteArray bad
                = "{'stationuuid':'a','name':'A','url':'http://a'," + QByteArray(field) + "}";
            QTest::newRow((QByteArray("a record with ") + label).constData())
                << json(("[" + bad + "," + fine + "]").constData()) << false << QStringList { u"B"_s };
        }
        // With its one record dropped the list is empty, yet still a valid answer: no error is
        // raised and no other mirror is asked.
        QTest::newRow("every record of the wrong shape")
            << json("[{'stationuuid':'a','name':'A','url':'http://a','bitrate':'128'}]") << false
            << QStringList();
    }

    void answerOfTheWrongShape()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, nextMirror);
        QFETCH(QStringList, names);
        Directory dir;
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::ok(body));
        // The second mirror holds the fixture, so getting its names back shows that the client
        // moved on.
        dir.mirror[1].setAnswer(QString::fromLatin1(stationsPath), Answer::ok(directoryAnswer()));
        RadioBrowserApi api(&_client, dir.settings());

        const auto outcome = wait(api.greekStations());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(namesOf(*outcome.value), names);
        QCOMPARE(dir.mirror[0].requestCount(stationsPath), 1);
        QCOMPARE(dir.mirror[1].requestCount(stationsPath), nextMirror ? 1 : 0);
    }

    void everyAnswerOfTheWrongShape()
    {
        Directory dir;
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::ok(directoryAnswer()));
        RadioBrowserApi api(&_client, dir.settings());
        // A good list is loaded first, so that there is something to keep when the refresh fails.
        QVERIFY(wait(api.greekStations()).ok());

        for (HttpServer &mirror : dir.mirror)
            mirror.setAnswer(QString::fromLatin1(stationsPath), Answer::ok(json("{'stations':[]}")));
        const auto outcome = wait(api.greekStations(true));
        // When the last failure is one of shape, the caller gets StationTypeError and not
        // RadioBrowserException.
        QVERIFY2(outcome.threw<StationTypeError>(), qPrintable(outcome.errorText()));
        // The first mirror also served the initial load, so it has seen two requests; the others
        // were asked just during the refresh. The port tells the mirrors apart.
        for (const HttpServer &mirror : dir.mirror)
            QCOMPARE(mirror.requestCount(stationsPath), mirror.port() == dir.mirror[0].port() ? 2 : 1);
        // The failed refresh leaves the earlier list in place.
        QCOMPARE(namesOf(*wait(api.greekStations()).value), fixtureNames);
    }

    void answerSizeLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive: exactly 16777216 bytes pass and 16777217 do not.
        QTest::newRow("16 MiB") << qsizetype(16 * 1024 * 1024) << true;
        QTest::newRow("a byte over 16 MiB") << qsizetype(16 * 1024 * 1024 + 1) << false;
    }

    void answerSizeLimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        // The fixture padded with blanks inside its array, so that any size is valid JSON.
        QByteArray body = directoryAnswer();
        // Position 1 lies just after the opening bracket, where JSON allows blanks. The count
        // makes up the difference to the wanted size, so the fixture has to be smaller than that.
        body.insert(1, QByteArray(size - body.size(), ' '));
        QCOMPARE(body.size(), size);
        Directory dir;
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::ok(body));
        dir.mirror[1].setAnswer(QString::fromLatin1(stationsPath),
            Answer::ok(json("[{'stationuuid':'n1','name':'Νέος 90.1','url':'http://n/1'}]")));
        // A generous limit, so that sending 16 MiB does not run into the timeout and pass for a
        // size failure.
        RadioBrowserApi api(&_client, dir.settings(20s));

        const auto outcome = wait(api.greekStations());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        // An answer over the limit counts as a failed mirror: the one station of the second mirror
        // comes back, and no error.
        QCOMPARE(namesOf(*outcome.value), accepted ? fixtureNames : QStringList { u"Νέος 90.1"_s });
        QCOMPARE(dir.mirror[1].requestCount(stationsPath), accepted ? 0 : 1);
    }

    void defaultShuffleIsUniform()
    {
        // 600 draws of three hosts: each of the six orders is expected 100 times; a bias or a
        // fixed order would leave some order far from that.
        const RadioBrowserSettings settings = RadioBrowserSettings::fromConfig();
        QHash<QString, int> seen;
        for (int i = 0; i < 600; ++i) {
            // The list is built anew for each draw, so every shuffle starts from the same order
            // and the draws can be compared.
            QStringList hosts { u"a"_s, u"b"_s, u"c"_s };
            settings.shuffle(hosts);
            seen[hosts.join(QString())] += 1;
        }
        // Fewer than six entries would mean that some order never came up.
        QCOMPARE(seen.size(), 6);
        // With a chance of 1/6 per draw the spread of a count is about 9, so 50 either way is more
        // than five times that. A fair shuffle practically never fails here.
        for (int count : std::as_const(seen))
            QVERIFY2(count > 50 && count < 150, qPrintable(QString::number(count)));
    }

    void clientGoneWhileWaiting()
    {
        // The all-stations load may still be waiting when its owner goes; the request must end
        // without touching the destroyed client.
        Directory dir;
        dir.mirror[0].setAnswer(QString::fromLatin1(stationsPath), Answer::never());
        auto api = std::make_unique<RadioBrowserApi>(&_client, dir.settings(300ms));
        QCoro::Task<QList<Station>> pending = api->greekStations();
        // Waits until the mirror has the request, so the client is destroyed while an answer is
        // outstanding and not before anything was sent.
        QTRY_COMPARE(dir.mirror[0].requests().size(), 1);
        api.reset();
        // The task outlives the client and ends through the 300 ms limit, so it must not rely on
        // members of the destroyed object.
        const auto outcome = wait(std::move(pending));
        QVERIFY(outcome.threw<RadioBrowserException>());
        // With the client gone the search stops at the first mirror instead of going on to the
        // next.
        QCOMPARE(dir.mirror[1].requests().size(), 0);
    }
};

// Runs with a QCoreApplication, which supplies the event loop that the servers and the client
// share.
QTEST_GUILESS_MAIN(TestRadioBrowserApi)
#include "tst_radio_browser_api.moc"
