#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace brizolet::http {

/// Reads one HTTP/1.1 answer to a GET as its bytes arrive: the status line, the headers and a body
/// framed by Content-Length, by chunks or by the end of the connection. Interim 1xx answers are
/// skipped. Bytes after the end of the answer are ignored.
class ResponseReader {
public:
    enum class Result {
        needMore,  ///< the answer is not complete yet
        complete,  ///< status, headers and the whole body are in
        malformed, ///< not an HTTP/1.x answer, or cut short; problem() says why
        tooLarge,  ///< the body grew past the limit
    };

    /// A negative limit means none.
    explicit ResponseReader(qint64 maxBodyBytes = -1);

    Result feed(QByteArrayView data);
    /// The peer closed the connection: the end of a body that had no other framing, otherwise an
    /// answer cut short.
    Result closed();

    [[nodiscard]] Result result() const { return _result; }
    [[nodiscard]] int status() const { return _status; }
    /// The first value of a header, matched without regard to case; empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] const QByteArray &body() const { return _body; }
    [[nodiscard]] QByteArray takeBody() { return std::move(_body); }
    [[nodiscard]] const QString &problem() const { return _problem; }

private:
    enum class Stage {
        statusLine,
        headers,
        sized,
        chunkSize,
        chunkData,
        chunkEnd,
        trailers,
        untilClose,
        done
    };

    Result _fail(const QString &problem);
    Result _tooLarge();
    Result _append(QByteArrayView data);
    /// Whether `more` bytes on top of the body so far exceed the limit.
    [[nodiscard]] bool _overLimit(qint64 more) const
    {
        return _maxBody >= 0 && _body.size() + more > _maxBody;
    }
    bool _takeLine(QByteArray &line);
    Result _headersDone();
    void _dropPending()
    {
        _pending.clear();
        _pos = 0;
        _searched = 0;
    }
    [[nodiscard]] qsizetype _unread() const { return _pending.size() - _pos; }

    qint64 _maxBody;
    Stage _stage = Stage::statusLine;
    Result _result = Result::needMore;
    QByteArray _pending;
    qsizetype _pos = 0;
    qsizetype _searched = 0;
    qint64 _headBytes = 0;
    int _status = 0;
    QList<QPair<QByteArray, QByteArray>> _headers;
    qint64 _remaining = 0;
    QByteArray _body;
    QString _problem;
};

} // namespace brizolet::http
