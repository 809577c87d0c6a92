/*
 * Parses one HTTP/1.x answer from pieces of whatever size the connection delivers. feed() adds
 * each piece to _pending and runs a stage machine over it: status line, headers, then a body
 * framed by a length, by chunks or by the close of the connection. _headersDone() picks that
 * framing, and _takeLine() and _append() move bytes out of _pending. A result other than needMore
 * is final, and later calls return it unchanged. The owner must report the end of the connection
 * through closed(), because some bodies end in no other way.
 */
#include "data/http_response_reader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brizolet::http {

namespace {

// Status line and headers together; an answer's head is a few hundred bytes.
constexpr qint64 maxHeadBytes = 64 * 1024;
// A chunk-size line, extensions included, and each trailer line.
constexpr qsizetype maxLineBytes = 8 * 1024;

// At least one ASCII digit and nothing else, so a sign or the empty item in "5,,5" is refused.
bool isDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isTokenChar(char c)
{
    static constexpr QByteArrayView others = "!#$%&'*+-.^_`|~";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || others.contains(c);
}

} // namespace

ResponseReader::ResponseReader(qint64 maxBodyBytes)
    : _maxBody(maxBodyBytes)
{ }

// A repeated header gives its first value, and a missing one looks the same as an empty one.
// Content-Length needs all its values compared, so _headersDone() walks _headers itself.
QByteArray ResponseReader::header(QByteArrayView name) const
{
    for (const auto &[key, value] : _headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

ResponseReader::Result ResponseReader::_fail(const QString &problem)
{
    _problem = problem;
    _stage = Stage::done;
    _dropPending();
    _result = Result::malformed;
    return _result;
}

ResponseReader::Result ResponseReader::_tooLarge()
{
    _stage = Stage::done;
    _dropPending();
    _result = Result::tooLarge;
    return _result;
}

// The limit is tested before the copy, so a refused piece never reaches _body. needMore only means
// that the bytes were accepted; the caller decides whether the body is complete.
ResponseReader::Result ResponseReader::_append(QByteArrayView data)
{
    if (_overLimit(data.size()))
        return _tooLarge();
    _body.append(data);
    return Result::needMore;
}

// Takes the text from _pos up to the next line feed, without the line ending; a bare line feed
// counts too. With "OK\r\n" at _pos 0, end is 3, length drops from 3 to 2 and _pos becomes 4.
// Without a line feed _pos stays put, so the next feed can complete the line.
bool ResponseReader::_takeLine(QByteArray &line)
{
    // A line that arrives a byte per read is searched once, not once per byte.
    const qsizetype end = _pending.indexOf('\n', std::max(_pos, _searched));
    if (end < 0) {
        _searched = _pending.size();
        return false;
    }
    _searched = 0;
    qsizetype length = end - _pos;
    // For an empty line, end - 1 would lie before _pos, in bytes already consumed or before the
    // buffer.
    if (length > 0 && _pending.at(end - 1) == '\r')
        --length;
    line = _pending.mid(_pos, length);
    _pos = end + 1;
    return true;
}

ResponseReader::Result ResponseReader::_headersDone()
{
    if (_status >= 100 && _status < 200) {
        if (_status == 101)
            return _fail(u"The server switched protocols unasked"_s);
        // An interim answer; the real one follows.
        _headers.clear();
        // _headBytes is not reset, so endless interim answers still run into maxHeadBytes.
        _stage = Stage::statusLine;
        return Result::needMore;
    }
    // These statuses never carry a body, whatever their headers say. Waiting for an announced
    // length would hang until the connection closes.
    if (_status == 204 || _status == 304) {
        _stage = Stage::done;
        return Result::complete;
    }
    // Tested before Content-Length, which is ignored when both are present. Only the last coding
    // decides the framing: "gzip, chunked" is read as chunks.
    const QByteArray codings = header("Transfer-Encoding");
    if (!codings.isEmpty()) {
        const QByteArray last = codings.mid(codings.lastIndexOf(',') + 1).trimmed().toLower();
        _stage = last == "chunked" ? Stage::chunkSize : Stage::untilClose;
        return Result::needMore;
    }
    QByteArray length;
    bool haveLength = false;
    for (const auto &[key, value] : std::as_const(_headers)) {
        if (key.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // "Content-Length: 5, 5" and repeated headers are allowed as long as they agree.
        for (const QByteArray &part : value.split(',')) {
            const QByteArray item = part.trimmed();
            if (!isDigits(item) || (haveLength && item != length))
                return _fail(u"Invalid Content-Length"_s);
            length = item;
            haveLength = true;
        }
    }
    if (!haveLength) {
        _stage = Stage::untilClose;
        return Result::needMore;
    }
    bool ok = false;
    // Eighteen digits always fit a qint64. A longer text leaves ok false and is refused below.
    _remaining = length.size() <= 18 ? length.toLongLong(&ok) : 0;
    if (!ok)
        return _fail(u"Invalid Content-Length"_s);
    if (_overLimit(_remaining))
        return _tooLarge();
    // The length is the server's word, not bytes in hand: reserve no more than a usual answer.
    _body.reserve(qsizetype(std::min<qint64>(_remaining, 4 * 1024 * 1024)));
    // An empty body has to finish here, since Stage::sized waits for at least one byte before it
    // looks at _remaining.
    _stage = _remaining == 0 ? Stage::done : Stage::sized;
    return _remaining == 0 ? Result::complete : Result::needMore;
}

ResponseReader::Result ResponseReader::feed(QByteArrayView data)
{
    if (_result != Result::needMore)
        return _result;
    // Consumed bytes are dropped once per feed, not once per line or chunk.
    _pending.remove(0, _pos);
    // _searched is an offset into _pending and shifts with it: 50 with 30 bytes removed becomes
    // 20. It is clamped at 0 when it lay behind _pos.
    _searched = std::max<qsizetype>(0, _searched - _pos);
    _pos = 0;
    _pending.append(data);
    QByteArray line;
    // Bytes of the body are taken from the front of _pending in one go per stage, so the loop
    // runs once per line or chunk, not once per byte.
    for (;;) {
        switch (_stage) {
        case Stage::statusLine:
        case Stage::headers: {
            const qsizetype before = _pos;
            if (!_takeLine(line)) {
                // Counts the unfinished line as well, so a line that never ends cannot grow
                // _pending without bound.
                if (_headBytes + _unread() > maxHeadBytes)
                    return _fail(u"The answer's headers are too long"_s);
                return Result::needMore;
            }
            _headBytes += _pos - before;
            if (_headBytes > maxHeadBytes)
                return _fail(u"The answer's headers are too long"_s);
            if (_stage == Stage::statusLine) {
                // "HTTP/1.x 200 OK"; the reason phrase may be empty or missing.
                if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(8) != ' '
                    || !isDigits(line.mid(9, 3)) || (line.size() > 12 && line.at(12) != ' '))
                    return _fail(u"Not an HTTP/1.x answer"_s);
                // In "HTTP/1.1 200" the space is at offset 8 and the digits are at 9 to 11, hence
                // the minimum of 12 characters.
                _status = line.mid(9, 3).toInt();
                _stage = Stage::headers;
            } else if (line.isEmpty()) {
                // On needMore the loop goes on in the new stage, because _pending may already hold
                // the first bytes of the body.
                if (const Result result = _headersDone();
                    result != Result::needMore || _stage == Stage::done) {
                    _result = result;
                    if (result == Result::complete)
                        _dropPending();
                    return result;
                }
            } else {
                // Only the first colon splits, so a value may contain more. A line without a colon
                // or with an empty name is refused.
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    return _fail(u"A malformed header line"_s);
                const QByteArray name = line.left(colon);
                for (const char c : name) {
                    if (!isTokenChar(c))
                        return _fail(u"A malformed header line"_s);
                }
                _headers.append({ name, line.mid(colon + 1).trimmed() });
            }
            break;
        }
        case Stage::sized:
        case Stage::chunkData: {
            if (_unread() == 0)
                return Result::needMore;
            // With 10 bytes remaining and 4 unread, this takes 4 and leaves 6 for later feeds.
            // Bytes past _remaining stay in _pending, where a chunk's line ending is expected
            // next.
            const qsizetype take = qsizetype(std::min<qint64>(_remaining, _unread()));
            if (_append(QByteArrayView(_pending).sliced(_pos, take)) != Result::needMore)
                return _result;
            _pos += take;
            _remaining -= take;
            if (_remaining > 0)
                return Result::needMore;
            if (_stage == Stage::sized) {
                _stage = Stage::done;
                _dropPending();
                _result = Result::complete;
                return _result;
            }
            _stage = Stage::chunkEnd;
            break;
        }
        case Stage::chunkSize: {
            if (!_takeLine(line)) {
                if (_unread() > maxLineBytes)
                    return _fail(u"A malformed chunk"_s);
                return Result::needMore;
            }
            const qsizetype extension = line.indexOf(';');
            const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
            // Fifteen hex digits are at most 60 bits and fit a qint64. "1a;x=1" loses its
            // extension and gives 26.
            bool ok = digits.size() <= 15 && !digits.isEmpty();
            for (const char c : digits)
                ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
            if (!ok)
                return _fail(u"A malformed chunk"_s);
            _remaining = digits.toLongLong(nullptr, 16);
            if (_overLimit(_remaining))
                return _tooLarge();
            _stage = _remaining == 0 ? Stage::trailers : Stage::chunkData;
            break;
        }
        // A chunk's data must be followed directly by a line ending. Up to two unread bytes
        // without a line feed may still be waiting for the rest; more than that cannot be a bare
        // line ending.
        case Stage::chunkEnd:
            if (!_takeLine(line))
                return _unread() > 2 ? _fail(u"A malformed chunk"_s) : Result::needMore;
            if (!line.isEmpty())
                return _fail(u"A malformed chunk"_s);
            _stage = Stage::chunkSize;
            break;
        // Trailer lines are read past and not added to _headers; the empty line after them
        // completes the answer.
        case Stage::trailers:
            if (!_takeLine(line)) {
                if (_unread() > maxLineBytes)
                    return _fail(u"A malformed chunk"_s);
                return Result::needMore;
            }
            if (line.isEmpty()) {
                _stage = Stage::done;
                _dropPending();
                _result = Result::complete;
                return _result;
            }
            break;
        case Stage::untilClose:
            if (_append(QByteArrayView(_pending).sliced(_pos)) != Result::needMore)
                return _result;
            _dropPending();
            return Result::needMore;
        case Stage::done:
            return _result;
        }
    }
}

ResponseReader::Result ResponseReader::closed()
{
    if (_result != Result::needMore)
        return _result;
    // Without a length or chunks the close is the regular end of the body. In every other
    // unfinished stage it means a truncated answer.
    if (_stage == Stage::untilClose) {
        _stage = Stage::done;
        _result = Result::complete;
        return _result;
    }
    // After an interim answer the stage is statusLine again, but _headBytes is no longer 0, so
    // that case gets the message below.
    if (_stage == Stage::statusLine && _headBytes == 0 && _unread() == 0)
        return _fail(u"The server closed the connection without answering"_s);
    return _fail(u"The connection closed before the answer was complete"_s);
}

} // namespace brizolet::http
