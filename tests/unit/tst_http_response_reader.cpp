// The HTTP/1.1 answer reader: each way a body can be framed, the answers it must refuse, and the
// same outcome however the bytes are split into reads.

#include "data/http_response_reader.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;
using brizolet::http::ResponseReader;
using Result = ResponseReader::Result;

// QTest stores column values through the meta-type system, so the result type is declared to it
// for the Result columns and for QFETCH.
Q_DECLARE_METATYPE(ResponseReader::Result)

namespace {

// What the reader held after its last call, copied out because the reader itself is gone once
// readSplit returns.
struct Read {
    Result result;
    int status;
    QByteArray body;
};

// Feeds `bytes` cut at each position in `cuts`, then, if still open, closes the connection.
Read readSplit(const QByteArray &bytes, qint64 maxBody, const QList<qsizetype> &cuts, bool close)
{
    // The framing rows pass -1 for `maxBody`, which leaves the body unlimited.
    ResponseReader reader(maxBody);
    qsizetype from = 0;
    Result result = Result::needMore;
    // The cuts must rise and stay within `bytes`, since each slice runs from the previous cut to
    // this one. For 5 bytes, cuts {1, 2} feed pieces of 1, 1 and 3 bytes; an empty list feeds
    // everything at once.
    for (const qsizetype cut : cuts) {
        // Feeding goes on even after a decided result, and only the last answer is kept. The
        // reader must therefore hold on to its verdict when more bytes follow.
        result = reader.feed(QByteArrayView(bytes).sliced(from, cut - from));
        from = cut;
    }
    result = reader.feed(QByteArrayView(bytes).sliced(from));
    // Closing is reported only while the outcome is still open, so a finished or refused answer is
    // judged by its bytes alone.
    if (result == Result::needMore && close)
        result = reader.closed();
    return { result, reader.status(), reader.body() };
}

} // namespace

class TestHttpResponseReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // `close` is true in the rows whose outcome depends on the connection ending; the others must
    // be decided by the bytes. `status` stays 0 when the status line is refused, and `body` holds
    // what was gathered before the end or the refusal.
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("close");
        QTest::addColumn<Result>("result");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("sized") << "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"_ba << false
                               << Result::complete << 200 << "hello"_ba;
        QTest::newRow("sized, bytes after the end ignored")
            << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello"_ba << false << Result::complete << 200
            << "he"_ba;
        // Lengths may repeat, as a list in one header or across several, as long as they all
        // agree.
        QTest::newRow("sized, repeated agreeing lengths")
            << "HTTP/1.1 200 OK\r\ncontent-length: 2, 2\r\nContent-Length: 2\r\n\r\nok"_ba << false
            << Result::complete << 200 << "ok"_ba;
        QTest::newRow("empty sized body, no reason phrase")
            << "HTTP/1.0 404\r\nContent-Length: 0\r\n\r\n"_ba << false << Result::complete << 404 << ""_ba;
        QTest::newRow("bare LF line ends")
            << "HTTP/1.1 200 OK\nContent-Length: 1\n\nx"_ba << false << Result::complete << 200 << "x"_ba;
        // Chunk sizes are hexadecimal: 3 bytes, then A for 10, make a body of 13. The extension
        // after the semicolon and the trailer line are consumed without reaching the body.
        QTest::newRow("chunked with extension and trailer")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;a=b\r\nabc\r\nA\r\n0123456789\r\n0\r\nX: y\r\n\r\n"_ba
            << false << Result::complete << 200 << "abc0123456789"_ba;
        // Had the length counted, the reader would still be waiting for 99 bytes. Only the chunk
        // framing is removed: the content is handed over without undoing gzip.
        QTest::newRow("chunked wins over a length")
            << "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, chunked\r\n\r\n1\r\nz\r\n0\r\n\r\n"_ba
            << false << Result::complete << 200 << "z"_ba;
        QTest::newRow("until close") << "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it"_ba
                                     << true << Result::complete << 200 << "all of it"_ba;
        QTest::newRow("interim answers skipped")
            << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: x\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n!"_ba
            << false << Result::complete << 200 << "!"_ba;
        // The answer is complete at the blank line; waiting for the 4 announced bytes would hang.
        QTest::newRow("204 has no body, even with a length")
            << "HTTP/1.1 204 No Content\r\nContent-Length: 4\r\n\r\n"_ba << false << Result::complete << 204
            << ""_ba;

        QTest::newRow("cut short, sized") << "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhal"_ba << true
                                          << Result::malformed << 200 << "hal"_ba;
        // Two of the chunk's five bytes arrived, and they are in the body although the chunk never
        // ended.
        QTest::newRow("cut short, chunked")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"_ba << true << Result::malformed
            << 200 << "ab"_ba;
        // The status line is taken in as soon as it is whole, so the status is known before the
        // headers end.
        QTest::newRow("cut short, in the headers")
            << "HTTP/1.1 200 OK\r\nContent-Le"_ba << true << Result::malformed << 200 << ""_ba;
        QTest::newRow("closed without a byte") << ""_ba << true << Result::malformed << 0 << ""_ba;
        QTest::newRow("not HTTP") << "SSH-2.0-OpenSSH\r\n"_ba << false << Result::malformed << 0 << ""_ba;
        QTest::newRow("HTTP/2 preface")
            << "HTTP/2 200\r\n\r\n"_ba << false << Result::malformed << 0 << ""_ba;
        QTest::newRow("status of two digits")
            << "HTTP/1.1 20 OK\r\n\r\n"_ba << false << Result::malformed << 0 << ""_ba;
        QTest::newRow("lengths that disagree")
            << "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc"_ba << false
            << Result::malformed << 200 << ""_ba;
        // The announced size is close to 600 TB, so memory has to follow the bytes that arrive and
        // not the header.
        QTest::newRow("a huge length, no limit, cut short")
            << "HTTP/1.1 200 OK\r\nContent-Length: 599999999999990\r\n\r\nab"_ba << true << Result::malformed
            << 200 << "ab"_ba;
        QTest::newRow("negative length") << "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n"_ba << false
                                         << Result::malformed << 200 << ""_ba;
        QTest::newRow("length past 64 bits")
            << "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n"_ba << false
            << Result::malformed << 200 << ""_ba;
        QTest::newRow("bad chunk size")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n"_ba << false
            << Result::malformed << 200 << ""_ba;
        // The size takes only "a"; a line end must come next, and "bc" is not one.
        QTest::newRow("chunk longer than its size")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nabc\r\n0\r\n\r\n"_ba << false
            << Result::malformed << 200 << "a"_ba;
        QTest::newRow("header without a name")
            << "HTTP/1.1 200 OK\r\n: x\r\n\r\n"_ba << false << Result::malformed << 200 << ""_ba;
        // A line starting with a space would continue the header before it; it is refused, not
        // joined.
        QTest::newRow("folded header line")
            << "HTTP/1.1 200 OK\r\nA: b\r\n c\r\n\r\n"_ba << false << Result::malformed << 200 << ""_ba;
        // Unlike 100 and 103, a 101 is not skipped as interim, because what follows it is no
        // longer HTTP/1.1.
        QTest::newRow("protocol switch")
            << "HTTP/1.1 101 Switching\r\n\r\n"_ba << false << Result::malformed << 101 << ""_ba;
        QTest::newRow("headers past 64 KiB")
            << "HTTP/1.1 200 OK\r\nX: "_ba + QByteArray(70 * 1024, 'a') + "\r\n\r\n"_ba << false
            << Result::malformed << 200 << ""_ba;
    }

    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(Result, result);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        // In one read, a byte at a time, and cut in two at every place.
        QList<QList<qsizetype>> splits { {} };
        // Cuts at 1, 2 and so on up to size - 1, so each read brings one byte. Empty input gives
        // no cuts.
        QList<qsizetype> everyByte;
        for (qsizetype i = 1; i < bytes.size(); ++i)
            everyByte.append(i);
        splits.append(everyByte);
        // Trying each place reads the whole input once per byte, which grows with the square of
        // its size. The row with 70 KiB of headers is therefore read only whole and byte by byte.
        for (qsizetype i = 1; i < bytes.size() && bytes.size() < 1024; ++i)
            splits.append(QList<qsizetype> { i });
        for (const QList<qsizetype> &cuts : std::as_const(splits)) {
            const Read read = readSplit(bytes, -1, cuts, close);
            // Names the failing split; -1 stands for a single uncut read.
            const QByteArray where = "cut at " + QByteArray::number(cuts.value(0, -1)) + " of "
                + QByteArray::number(cuts.size()) + " cuts";
            QVERIFY2(read.result == result, where.constData());
            QVERIFY2(read.status == status, where.constData());
            QVERIFY2(read.body == body, where.constData());
        }
    }

    void bodyLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Result>("result");
        // All three bodies are the same 4 bytes, so a limit of 4 just fits and 3 is one too few.
        // In the chunked one the first chunk fits either way, and the second brings the total to
        // 4.
        const QByteArray sized = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nabcd"_ba;
        const QByteArray chunked
            = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n2\r\ncd\r\n0\r\n\r\n"_ba;
        const QByteArray open = "HTTP/1.1 200 OK\r\n\r\nabcd"_ba;
        QTest::newRow("sized, at the limit") << sized << qint64(4) << Result::complete;
        QTest::newRow("sized, over it") << sized << qint64(3) << Result::tooLarge;
        QTest::newRow("chunked, at the limit") << chunked << qint64(4) << Result::complete;
        QTest::newRow("chunked, over it") << chunked << qint64(3) << Result::tooLarge;
        QTest::newRow("until close, at the limit") << open << qint64(4) << Result::complete;
        QTest::newRow("until close, over it") << open << qint64(3) << Result::tooLarge;
    }

    void bodyLimit()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(Result, result);
        // Closing matters only for the body without a length, which cannot complete otherwise.
        QCOMPARE(readSplit(bytes, limit, {}, true).result, result);
        // A length over the limit is refused before any of the body arrives.
        if (bytes.contains("Length") && result == Result::tooLarge)
            QCOMPARE(
                ResponseReader(limit).feed(bytes.first(bytes.indexOf("\r\n\r\n") + 4)), Result::tooLarge);
    }

    void headersAndProblem()
    {
        ResponseReader reader;
        // With neither a length nor chunks the body lasts until close, yet the headers can already
        // be read.
        QCOMPARE(reader.feed("HTTP/1.1 301 Moved\r\nlocation:  /next \r\nContent-Type: text/html\r\n\r\n"),
            Result::needMore);
        // Names match in any case, and the blanks around the value are dropped.
        QCOMPARE(reader.header("Location"), "/next");
        QCOMPARE(reader.header("CONTENT-TYPE"), "text/html");
        QCOMPARE(reader.header("Absent"), "");
        QCOMPARE(reader.closed(), Result::complete);

        ResponseReader refused;
        QCOMPARE(refused.feed("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\na"), Result::needMore);
        QCOMPARE(refused.closed(), Result::malformed);
        QVERIFY(!refused.problem().isEmpty());
        // Once decided, later bytes change nothing.
        QCOMPARE(refused.feed("b"), Result::malformed);
        // The late "b" would have filled the announced length of 2, so its absence shows that the
        // refusal is final.
        QCOMPARE(refused.body(), "a");
    }

    void manySmallChunksInOneRead()
    {
        // A 4 MiB body in one-byte chunks, arriving at once, is read in linear time.
        QByteArray bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"_ba;
        const int count = 4 * 1024 * 1024 / 8;
        // Each chunk takes 6 bytes on the wire and the closing one 5. With 524,288 chunks that is
        // about 3 MB, reserved so that building the input stays cheap.
        bytes.reserve(bytes.size() + count * 6 + 5);
        for (int i = 0; i < count; ++i)
            bytes += "1\r\nx\r\n";
        bytes += "0\r\n\r\n";
        QElapsedTimer clock;
        clock.start();
        const Read read = readSplit(bytes, -1, {}, false);
        QCOMPARE(read.result, Result::complete);
        QCOMPARE(read.body.size(), count);
        // The bound is wide for linear work, but moving the rest of the buffer forward after each
        // chunk would copy some 800 GB.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_APPLESS_MAIN(TestHttpResponseReader)
#include "tst_http_response_reader.moc"
