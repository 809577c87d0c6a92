// The one HTTP helper against a loopback server: what goes out, what comes back, and each way an
// exchange can fail to produce an answer. Every case runs twice: through the network manager
// (get) and over a connection of the helper's own that never re-sends (getOnce).

#include "config.h"
#include "coro_wait.h"
#include "data/http.h"
#include "http_server.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using brizolet::http::HttpError;
using namespace brizolet;
using namespace brizolet::test;

// failures_data() stores both types as test columns and QFETCH reads them back, which goes through
// Qt's meta-type system.
Q_DECLARE_METATYPE(brizolet::test::Answer)
Q_DECLARE_METATYPE(brizolet::http::HttpError::Kind)

using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

// A reply that fails on its own at once but finishes only later, as Qt's replies do when the
// failure and the end come from the network thread as two events; it counts the aborts it gets
// while already failed, which Qt would report as an internal error.
class FailingReply : public QNetworkReply {
public:
    explicit FailingReply(const QNetworkRequest &request, QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOpenMode(QIODevice::ReadOnly);
        // A zero timer fires only from the event loop, so createRequest() has returned and the
        // caller can connect its signals before the error is raised. The reply then has an error
        // but isFinished() is still false.
        QTimer::singleShot(0, this, [this] {
            setError(QNetworkReply::HostNotFoundError, u"no such host"_s);
            Q_EMIT errorOccurred(QNetworkReply::HostNotFoundError);
        });
        // Must stay later than the 100 ms limit in replyThatFailedIsNotAbortedAgain(): failure at
        // about 0 ms, time limit at 100 ms, end at 300 ms.
        QTimer::singleShot(300, this, [this] { finish(); });
    }

    int abortsAfterFailure = 0;

    void abort() override
    {
        // Looks at the error before finish() runs. An abort of a reply that has not failed yet is
        // legitimate and stays uncounted.
        if (error() != QNetworkReply::NoError)
            ++abortsAfterFailure;
        finish();
    }

protected:
    // There is never a body, so every read reports that nothing can be had.
    qint64 readData(char *, qint64) override { return -1; }

private:
    // Reached from abort() and from the 300 ms timer, in either order. The isFinished() guard lets
    // the first one through and makes the other a no-op, so finished() is emitted once.
    void finish()
    {
        if (isFinished())
            return;
        setFinished(true);
        Q_EMIT finished();
    }
};

// Replaces the step in which the manager builds a reply, so a get() on it opens no socket and
// always receives a FailingReply.
class FailingNetwork : public QNetworkAccessManager {
public:
    // The helper may delete the reply it was given; the guarded pointer then turns null instead of
    // dangling.
    QPointer<FailingReply> last;
    // -1 means there is no reply to ask, either because no request was made or because it is
    // already deleted. A test comparing with 0 then fails instead of passing for want of evidence.
    int abortsAfterFailure() const { return last ? last->abortsAfterFailure : -1; }

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        // Owned by the manager, so it is freed with it at the latest.
        auto *reply = new FailingReply(request, this);
        last = reply;
        return reply;
    }
};

} // namespace

class TestHttp : public QObject {
    Q_OBJECT

public:
    explicit TestHttp(bool once)
        : _once(once)
    { }

private:
    // Runs the chosen helper to its end and hands back a value or a stored exception. The 5 s
    // default is for cases that should finish well before it; cases about limits pass their own.
    Outcome<http::Response> get(const QUrl &url, http::Limits limits = { .total = 5s })
    {
        return wait(_once ? http::getOnce(_client, url, limits) : http::get(_client, url, limits));
    }

    // Call only after outcome.ok() was false, since rethrowing a null exception pointer is
    // undefined. Rethrowing is the way to get the typed error back; an exception of another type
    // becomes Kind(-1) rather than escaping into the test.
    static HttpError::Kind kindOf(const Outcome<http::Response> &outcome)
    {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const HttpError &error) {
            return error.kind();
        } catch (...) {
            return HttpError::Kind(-1);
        }
    }

    const bool _once;
    // Shared by all cases of one run, so state the manager keeps, such as its cookies, carries
    // over from one request to the next. The cookie check in onlyTheUserAgentIsOurs() depends on
    // that.
    QNetworkAccessManager _client;

private Q_SLOTS:
    // Marks in the log which of the two runs the following results belong to, as the test names
    // are the same in both.
    void initTestCase() { qInfo("through %s", _once ? "getOnce" : "get"); }

    void answerComesBackWithStatusBodyAndType()
    {
        HttpServer server;
        // The answer is registered under the path alone, while the request carries "?x=1"; the
        // recorded target below shows that the query is still sent.
        server.setAnswer(u"/list"_s, Answer::ok("[1,2]", "application/json; charset=utf-8"));
        const auto outcome = get(server.url(u"/list?x=1"_s));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->status, 200);
        QCOMPARE(outcome.value->body, "[1,2]");
        QCOMPARE(outcome.value->contentType, "application/json; charset=utf-8");
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().method, "GET");
        QCOMPARE(server.requests().first().target, "/list?x=1");
    }

    void onlyTheUserAgentIsOurs()
    {
        // Host, Connection, Accept-Encoding and Accept-Language are the transport's own; nothing
        // else may appear, and a cookie set by a server must not come back on the next request.
        HttpServer server;
        Answer withCookie = Answer::ok("{}");
        // Path=/ makes the cookie valid for /b too, so a client that kept cookies would send it
        // there and the header list would show it.
        withCookie.headers = { { "Set-Cookie", "session=abc; Path=/" } };
        server.setAnswer(u"/a"_s, withCookie);
        server.setAnswer(u"/b"_s, Answer::ok("{}"));
        QVERIFY(get(server.url(u"/a"_s)).ok());
        QVERIFY(get(server.url(u"/b"_s)).ok());

        // Whole lists are compared, so one header too many fails as surely as one missing. The
        // manager adds Accept-Language, the helper's own connection does not.
        const QList<QByteArray> expected = _once
            ? QList<QByteArray> { "accept-encoding", "connection", "host", "user-agent" }
            : QList<QByteArray> { "accept-encoding", "accept-language", "connection", "host", "user-agent" };
        QCOMPARE(server.requests().size(), 2);
        for (const RecordedRequest &request : server.requests()) {
            QCOMPARE(request.header("User-Agent"), config::userAgent().toUtf8());
            QCOMPARE(request.headerNames(), expected);
            QCOMPARE(request.header("Host"), server.host().toLatin1());
        }
        QVERIFY(config::userAgent().startsWith(u"Brizolet/1.0 ("_s));
        QVERIFY(config::userAgent().endsWith(u')'));
    }

    // An HTTP error status still gives ok() with status and body filled in. A caller who wants a
    // failure builds one with statusError(), which keeps the address and status apart from the
    // short text.
    void errorStatusIsAnAnswer()
    {
        HttpServer server;
        server.setAnswer(u"/gone"_s, Answer::withStatus(404, "not here"));
        server.setAnswer(u"/broken"_s, Answer::withStatus(503, "busy"));
        const auto notFound = get(server.url(u"/gone"_s));
        QVERIFY(notFound.ok());
        QCOMPARE(notFound.value->status, 404);
        QCOMPARE(notFound.value->body, "not here");
        const auto unavailable = get(server.url(u"/broken"_s));
        QVERIFY(unavailable.ok());
        QCOMPARE(unavailable.value->status, 503);

        const HttpError error = http::statusError(server.url(u"/gone"_s), 404);
        QCOMPARE(QString::fromUtf8(error.what()), u"HTTP 404"_s);
        QCOMPARE(error.url(), server.url(u"/gone"_s));
        QCOMPARE(error.status(), 404);
    }

    void failures_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<qint64>("maxBody");
        QTest::addColumn<HttpError::Kind>("kind");

        // One byte more than the 4095 allowed in the last two rows, so an off-by-one in the limit
        // shows.
        const QByteArray big(4096, 'x');
        Answer stall = Answer::ok(big);
        stall.mode = Answer::Mode::stallBody;
        Answer late = Answer::ok("[]");
        // Longer than the 400 ms limit and also than the 1500 ms bound in failures(), so a helper
        // that waited for the answer would be caught by the clock as well.
        late.delay = 2s;
        Answer unsized = Answer::ok(big);
        // With no length announced, the excess can be noticed only by counting bytes as they
        // arrive.
        unsized.sendLength = false;

        QTest::newRow("never answering") << Answer::never() << qint64(-1) << HttpError::Kind::timeout;
        // The headers arrive in time here, so the limit has to cover the body too, not just the
        // wait for a first answer.
        QTest::newRow("headers then a stalled body") << stall << qint64(-1) << HttpError::Kind::timeout;
        QTest::newRow("answer after the limit") << late << qint64(-1) << HttpError::Kind::timeout;
        QTest::newRow("connection dropped") << Answer::drop() << qint64(-1) << HttpError::Kind::connection;
        QTest::newRow("connection reset") << Answer::reset() << qint64(-1) << HttpError::Kind::connection;
        QTest::newRow("body over the limit, with length")
            << Answer::ok(big) << qint64(4095) << HttpError::Kind::bodyTooLarge;
        QTest::newRow("body over the limit, without length")
            << unsized << qint64(4095) << HttpError::Kind::bodyTooLarge;
    }

    void failures()
    {
        QFETCH(Answer, answer);
        QFETCH(qint64, maxBody);
        QFETCH(HttpError::Kind, kind);
        HttpServer server;
        server.setAnswer(u"/x"_s, answer);

        QElapsedTimer clock;
        clock.start();
        const auto outcome = get(server.url(u"/x"_s), { .total = 400ms, .maxBodyBytes = maxBody });
        const qint64 elapsed = clock.elapsed();
        QVERIFY(!outcome.ok());
        QCOMPARE(kindOf(outcome), kind);
        if (kind == HttpError::Kind::timeout) {
            // The lower bound leaves 5 ms for timer rounding and shows that the helper did not
            // give up early; the upper one leaves room for a busy machine.
            QVERIFY2(elapsed >= 395 && elapsed < 1500, qPrintable(QString::number(elapsed)));
            QVERIFY(outcome.errorText().contains(u"400 ms"_s));
        }
        // Whatever the kind of failure, the message has to name the server it concerns.
        QVERIFY(outcome.errorText().contains(server.host()));
        // getOnce makes one attempt: a server that drops the connection must not get the request
        // a second time. (The manager behind get re-sends then, which is why getOnce exists.)
        if (_once)
            QCOMPARE(server.requestCount("/x"), 1);
    }

    void replyThatFailedIsNotAbortedAgain()
    {
        if (_once)
            QSKIP("only the manager's replies can fail before they finish");
        // The time limit runs out between the reply's failure and its end.
        FailingNetwork network;
        // The name is never looked up, because FailingNetwork makes the reply itself. The expected
        // kind is connection, not timeout: the failure came first and must not be masked by the
        // limit that runs out after it.
        const auto outcome = wait(http::get(network, QUrl(u"http://host.invalid/x"_s), { .total = 100ms }));
        QVERIFY(!outcome.ok());
        QCOMPARE(kindOf(outcome), HttpError::Kind::connection);
        QCOMPARE(network.abortsAfterFailure(), 0);
    }

    void redirectIsFollowedWithAGet()
    {
        HttpServer server;
        Answer moved = Answer::withStatus(302);
        // An absolute address; a relative one is used in refusedAnswers_data().
        moved.headers = { { "Location", server.url(u"/new"_s).toEncoded() } };
        server.setAnswer(u"/old"_s, moved);
        server.setAnswer(u"/new"_s, Answer::ok("[3]"));
        const auto outcome = get(server.url(u"/old"_s));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->status, 200);
        QCOMPARE(outcome.value->body, "[3]");
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().last().method, "GET");
        QCOMPARE(server.requests().last().target, "/new");
    }

    void chunkedBodyIsJoined()
    {
        HttpServer server;
        // Chunk "4" carries "[1,2", chunk "1" carries "]" and has an extension to be ignored, and
        // "0" ends the body. The trailer line after it must not leak into the result, leaving the
        // five bytes "[1,2]".
        Answer chunked = Answer::ok("4\r\n[1,2\r\n1;ext=1\r\n]\r\n0\r\nTrailer: x\r\n\r\n");
        // A chunked message must not carry a Content-Length as well.
        chunked.sendLength = false;
        chunked.headers = { { "Transfer-Encoding", "chunked" } };
        server.setAnswer(u"/c"_s, chunked);
        const auto outcome = get(server.url(u"/c"_s));
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->body, "[1,2]");
    }

    void refusedAnswers_data()
    {
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        // "/r" has to match the path refusedAnswers() registers: each hop then meets the same 302
        // until the helper gives up.
        QTest::newRow("redirect to itself")
            << Headers { { "Location", "/r" } } << 302 << u"too many redirects"_s;
        QTest::newRow("redirect to ftp")
            << Headers { { "Location", "ftp://h/x" } } << 301 << u"not http or https"_s;
        // Status 200 leaves the header as the only ground for refusal.
        QTest::newRow("a coded body")
            << Headers { { "Content-Encoding", "gzip" } } << 200 << u"unasked coding gzip"_s;
    }

    void refusedAnswers()
    {
        if (!_once)
            QSKIP("the manager behind get decides these itself");
        QFETCH(Headers, headers);
        QFETCH(int, status);
        QFETCH(QString, reason);
        HttpServer server;
        Answer answer = Answer::withStatus(status, "x");
        answer.headers = headers;
        server.setAnswer(u"/r"_s, answer);
        const auto outcome = get(server.url(u"/r"_s));
        QVERIFY(!outcome.ok());
        QCOMPARE(kindOf(outcome), HttpError::Kind::connection);
        // The kind is the same for all rows, so only the text tells whether the answer was refused
        // for the intended reason.
        QVERIFY2(outcome.errorText().contains(reason), qPrintable(outcome.errorText()));
    }

    // Counterpart of the 4095-byte rows in failures(): a body of exactly maxBodyBytes is accepted,
    // with or without an announced length.
    void bodyAtTheLimitIsRead()
    {
        HttpServer server;
        Answer unsized = Answer::ok(QByteArray(4096, 'y'));
        unsized.sendLength = false;
        server.setAnswer(u"/sized"_s, Answer::ok(QByteArray(4096, 'x')));
        server.setAnswer(u"/unsized"_s, unsized);
        const auto sized = get(server.url(u"/sized"_s), { .total = 5s, .maxBodyBytes = 4096 });
        QVERIFY2(sized.ok(), qPrintable(sized.errorText()));
        QCOMPARE(sized.value->body.size(), 4096);
        const auto open = get(server.url(u"/unsized"_s), { .total = 5s, .maxBodyBytes = 4096 });
        QVERIFY2(open.ok(), qPrintable(open.errorText()));
        QCOMPARE(open.value->body, QByteArray(4096, 'y'));
    }

    void slowAnswerWithinTheLimit()
    {
        HttpServer server;
        Answer slow = Answer::ok("[]");
        // Well inside the 3 s limit, so a wait before the first byte is not by itself a failure.
        slow.delay = 150ms;
        server.setAnswer(u"/slow"_s, slow);
        const auto outcome = get(server.url(u"/slow"_s), { .total = 3s });
        QVERIFY2(outcome.ok(), qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->body, "[]");
    }

    void refusedConnection()
    {
        QUrl url;
        {
            // Lives only for this block: its destruction frees the port, and the address kept in
            // url then leads to nothing that listens.
            HttpServer gone;
            url = gone.url(u"/x"_s);
        }
        const auto outcome = get(url);
        QVERIFY(!outcome.ok());
        QCOMPARE(kindOf(outcome), HttpError::Kind::connection);
    }

    // The first three rows have a scheme other than http, the fourth has none, and the last has
    // the right scheme but no host, so checking the scheme alone would not do.
    void onlyHttpAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << u"file:///etc/hostname"_s;
        QTest::newRow("data") << u"data:text/plain,hello"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/list.pls"_s;
        QTest::newRow("relative") << u"/json/servers"_s;
        QTest::newRow("no host") << u"http:///path"_s;
    }

    void onlyHttpAddresses()
    {
        QFETCH(QString, address);
        // No server is started: the address itself must be rejected. QNetworkAccessManager can
        // open file and data addresses on its own, so the helper has to check before handing them
        // over.
        const auto outcome = get(QUrl(address));
        QVERIFY(!outcome.ok());
        QCOMPARE(kindOf(outcome), HttpError::Kind::badUrl);
    }
};

// The application object comes first because the managers and timers need it, and so it is also
// destroyed last. qExec() returns the number of failures; the second run takes place even if the
// first failed, and the sum is zero only when both passed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestHttp throughManager(false);
    TestHttp once(true);
    const int failed = QTest::qExec(&throughManager, argc, argv);
    return failed + QTest::qExec(&once, argc, argv);
}
#include "tst_http.moc"
