// Fetching the curated list's web copy: only a valid, non-empty list comes back, as raw text.

#include "coro_wait.h"
#include "data/curated_repository.h"
#include "data/http.h"
#include "http_server.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace brizolet;
using namespace brizolet::test;

// Runs the repository's fetch against a local HTTP server and checks what comes back: the body as
// text, or an error of a definite type. Each test sets an answer for one path, builds a repository
// that points at that server and waits for the fetch to end. Transport problems such as a bad
// status, an oversized body or a time-out must surface as HttpError, and a body that is no usable
// list as StationListFormatError. The server has to outlive the fetch, so it is created first in
// each test. Answer is declared a metatype because the data rows carry it in a column.
Q_DECLARE_METATYPE(brizolet::test::Answer)

namespace {

const QString path = u"/boulaki/v1/stations.json"_s;

// Written with blanks and a Greek name, so that any re-encoding or re-formatting would show.
const QByteArray validList = "[\n  {\"id\": \"ert-proto\", \"name\": \"ΕΡΤ Πρώτο\",\n"
                             "   \"streamUrl\": \"https://radiostreaming.ert.gr/ert-proto\"}\n]\n";

} // namespace

class TestCuratedFetch : public QObject {
    Q_OBJECT

private:
    static CuratedRepository repositoryFor(const HttpServer &server, std::chrono::milliseconds limit = 2s)
    {
        return CuratedRepository({ .remoteUrl = server.url(path), .timeLimit = limit });
    }

private Q_SLOTS:
    void validCopyComesBackUnchanged()
    {
        HttpServer server;
        // The declared character set is not UTF-8; the body is read as UTF-8 all the same.
        server.setAnswer(path, Answer::ok(validList, "application/json; charset=iso-8859-7"));
        // The repository is a temporary that lives until the end of this statement, and wait
        // finishes the fetch within it.
        const auto outcome = wait(repositoryFor(server).fetchRaw());
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, QString::fromUtf8(validList));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().target, path.toLatin1());
        QVERIFY2(server.requests().first().headerProblem().isEmpty(),
            qPrintable(server.requests().first().headerProblem()));
    }

    // The message column is a prefix of the expected error text, and it also picks the error type:
    // rows starting with "HTTP " expect HttpError, the others StationListFormatError.
    void rejected_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");

        // The body is a valid list, so only the status can cause the rejection.
        QTest::newRow("404") << Answer::withStatus(404, validList) << u"HTTP 404"_s;
        QTest::newRow("500") << Answer::withStatus(500) << u"HTTP 500"_s;
        QTest::newRow("empty list") << Answer::ok("[]") << u"Empty station list"_s;
        QTest::newRow("not a list") << Answer::ok("{\"id\":\"a\"}")
                                    << u"Not a station list: The top level is not an array"_s;
        QTest::newRow("station without an address")
            << Answer::ok("[{\"id\":\"a\",\"name\":\"A\"}]")
            << u"Not a station list: Station field \"streamUrl\" must be a string"_s;
        QTest::newRow("malformed JSON") << Answer::ok("[{\"id\":") << u"[json.exception.parse_error"_s;
        // The byte C3 opens a two-byte UTF-8 sequence, but 28 is not a continuation byte.
        QTest::newRow("invalid UTF-8")
            << Answer::ok("[{\"id\":\"\xc3\x28\"}]") << u"The web copy is not valid UTF-8"_s;
        // The first station is fine; a single bad address rejects the whole list.
        QTest::newRow("a stream off the web")
            << Answer::ok("[{\"id\":\"a\",\"name\":\"A\",\"streamUrl\":\"https://ok\"},"
                          "{\"id\":\"b\",\"name\":\"B\",\"streamUrl\":\"file:///etc/passwd\"}]")
            << u"Not an http or https stream address: file:///etc/passwd"_s;
        // The answer has a success status, so it is the parser that turns the page away.
        QTest::newRow("HTML error page")
            << Answer::ok("<html></html>", "text/html") << u"[json.exception.parse_error"_s;
    }

    void rejected()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        HttpServer server;
        server.setAnswer(path, answer);
        const auto outcome = wait(repositoryFor(server).fetchRaw());
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.errorText().startsWith(message), qPrintable(outcome.errorText()));
        if (message.startsWith(u"HTTP "_s)) {
            QVERIFY(outcome.threw<http::HttpError>());
            QCOMPARE(outcome.errorText(), message);
            // Rethrowing is the way to reach the typed error inside the stored exception and read
            // its address.
            try {
                std::rethrow_exception(outcome.error);
            } catch (const http::HttpError &error) {
                QCOMPARE(error.url(), server.url(path));
            }
        } else {
            QVERIFY(outcome.threw<StationListFormatError>());
        }
    }

    void bodyLimit_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << qsizetype(CuratedRepository::maxBodyBytes) << true;
        QTest::newRow("one byte over") << qsizetype(CuratedRepository::maxBodyBytes + 1) << false;
        QTest::newRow("far over") << qsizetype(12 * 1024 * 1024) << false;
    }

    void bodyLimit()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, accepted);
        HttpServer server;
        // Pads the list with spaces to exactly the wanted size. JSON allows trailing blanks, so
        // the content stays valid and only the size decides. The 10 s limit leaves time for the
        // large bodies.
        server.setAnswer(path, Answer::ok(validList + QByteArray(size - validList.size(), ' ')));
        const auto outcome = wait(repositoryFor(server, 10s).fetchRaw());
        QCOMPARE(outcome.ok(), accepted);
        if (accepted)
            return;
        QVERIFY(outcome.threw<http::HttpError>());
        try {
            std::rethrow_exception(outcome.error);
        } catch (const http::HttpError &error) {
            // The kind tells an oversized body from other HttpErrors, such as a time-out.
            QCOMPARE(error.kind(), http::HttpError::Kind::bodyTooLarge);
        }
    }

    void timeLimitCoversTheBody()
    {
        HttpServer server;
        Answer stalled = Answer::ok(validList);
        stalled.mode = Answer::Mode::stallBody;
        server.setAnswer(path, stalled);
        // The error text repeats the 300 ms passed here, which shows that the repository's own
        // limit ended the wait.
        const auto outcome = wait(repositoryFor(server, 300ms).fetchRaw());
        QVERIFY(outcome.threw<http::HttpError>());
        QVERIFY2(
            outcome.errorText().startsWith(u"Timed out after 300 ms"_s), qPrintable(outcome.errorText()));
    }

    void repositoryMayGoDuringTheFetch()
    {
        HttpServer server;
        Answer late = Answer::ok(validList);
        // The delay keeps the answer back until after the repository is gone, yet stays well below
        // the default limit of 2 s.
        late.delay = 100ms;
        server.setAnswer(path, late);
        auto repository = std::make_unique<CuratedRepository>(repositoryFor(server));
        // A QCoro task starts running when it is called, so the fetch is already under way when
        // the repository is destroyed. From then on it may not touch the repository's members.
        QCoro::Task<QString> pending = repository->fetchRaw();
        repository.reset();
        const auto outcome = wait(std::move(pending));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, QString::fromUtf8(validList));
    }
};

QTEST_GUILESS_MAIN(TestCuratedFetch)
#include "tst_curated_fetch.moc"
