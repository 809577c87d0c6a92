/*
 * Serves canned HTTP answers to the code under test and keeps what it was sent. A connection gets
 * a buffer in _accept(), _read() fills it until the request header is complete, records the
 * request and looks up the answer, and _respond() sends or withholds it according to its mode.
 * Everything runs on the event loop of the server's thread, so a test has to keep that loop
 * turning. A socket's entry in _buffers lasts until it disconnects, which is also how open
 * connections are counted.
 */
#include "http_server.h"

#include "config.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace brizolet::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// With a repeated header the first one sent wins.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Repeated headers stay repeated, which headerProblem() relies on to count them.
QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &header : headers)
        names.append(header.first.toLower());
    std::sort(names.begin(), names.end());
    return names;
}

QString RecordedRequest::headerProblem() const
{
    // What Qt's HTTP stack adds to every request by itself.
    static const QList<QByteArray> transport { "accept-encoding", "accept-language", "connection", "host" };
    if (header("User-Agent") != config::userAgent().toUtf8())
        return u"User-Agent is \""_s + QString::fromUtf8(header("User-Agent")) + u'"';
    // User-Agent is skipped here however often it occurs; the count below catches a second one,
    // which header() would not show.
    for (const QByteArray &name : headerNames()) {
        if (name != "user-agent" && !transport.contains(name))
            return u"extra header "_s + QString::fromLatin1(name);
    }
    if (headerNames().count("user-agent") != 1)
        return u"User-Agent sent more than once"_s;
    return {};
}

Answer Answer::ok(QByteArray body, QByteArray contentType)
{
    return { .body = std::move(body), .contentType = std::move(contentType) };
}

Answer Answer::withStatus(int code, QByteArray body)
{
    return { .status = code, .body = std::move(body), .contentType = "text/plain" };
}

Answer Answer::never()
{
    return { .mode = Mode::never };
}

Answer Answer::drop()
{
    return { .mode = Mode::drop };
}

Answer Answer::reset()
{
    return { .mode = Mode::reset };
}

// The interval travels in `delay`, which for this mode is the pause before each byte: five bytes
// at 100 ms take about 500 ms.
Answer Answer::trickle(QByteArray body, std::chrono::milliseconds interval)
{
    return { .body = std::move(body), .contentType = "text/plain", .delay = interval, .mode = Mode::trickle };
}

HttpServer::HttpServer(QObject *parent)
    : QObject(parent)
{
    // Connected before listening starts. Port 0 lets the system pick a free port, so servers of
    // parallel tests do not collide.
    connect(&_server, &QTcpServer::newConnection, this, &HttpServer::_accept);
    _server.listen(QHostAddress::LocalHost, 0);
}

HttpServer::~HttpServer()
{
    // Connections held open must end now, so that a client waiting on them finishes.
    const auto sockets = _buffers.keys();
    for (QTcpSocket *socket : sockets) {
        // abort() emits disconnected, and the handler for it would call back into a server that is
        // being destroyed.
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
    }
}

QString HttpServer::host() const
{
    return u"127.0.0.1:"_s + QString::number(port());
}

QUrl HttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(u"http://"_s + host() + pathAndQuery);
}

// The path is matched without its query, so one given here with a "?" finds no request. Setting a
// path again affects later requests; an answer already chosen was copied.
void HttpServer::setAnswer(const QString &path, Answer answer)
{
    _answers.insert(path, std::move(answer));
}

// Queries are ignored: "/list?a=1" and "/list?a=2" both count for "/list".
int HttpServer::requestCount(const QByteArray &path) const
{
    return int(std::count_if(
        _requests.cbegin(), _requests.cend(), [&](const RecordedRequest &r) { return r.path() == path; }));
}

void HttpServer::_accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        _buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::_read(QTcpSocket *socket)
{
    auto it = _buffers.find(socket);
    if (it == _buffers.end())
        return;
    it->append(socket->readAll());
    // A request can arrive in pieces; until the blank line is there, the bytes wait in the buffer
    // for the next readyRead.
    const qsizetype end = it->indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = it->left(end).split('\n');
    // Bytes after the blank line go too, so a request body is not recorded.
    it->clear();

    RecordedRequest request;
    // value() gives an empty array for a missing part, so a malformed request line is recorded
    // rather than read out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({ line.left(colon).trimmed(), line.mid(colon + 1).trimmed() });
    }
    // Recorded before answering, so requests that are delayed, dropped or never answered count as
    // well.
    _requests.append(request);

    const Answer answer
        = _answers.value(QString::fromLatin1(request.path()), Answer::withStatus(404, "no such path"));
    // With the socket as context, the delayed answer is cancelled if the socket is deleted first.
    // For trickle the delay is the pace of the bytes, so its headers go out at once.
    if (answer.delay.count() > 0 && answer.mode != Answer::Mode::trickle)
        QTimer::singleShot(answer.delay, socket, [this, socket, answer] { _respond(socket, answer); });
    else
        _respond(socket, answer);
}

void HttpServer::_respond(QTcpSocket *socket, const Answer &answer)
{
    switch (answer.mode) {
    case Answer::Mode::never:
        return;
    case Answer::Mode::drop:
        socket->abort();
        return;
    case Answer::Mode::reset: {
        // A zero linger time turns the close into a reset.
        const linger abrupt { .l_onoff = 1, .l_linger = 0 };
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        socket->abort();
        return;
    }
    case Answer::Mode::complete:
    case Answer::Mode::stallBody:
    case Answer::Mode::trickle:
        break;
    }
    // Each connection carries one answer. Announcing the close also lets a client find the end of
    // a body sent without a Content-Length.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status)
        + "\r\nConnection: close\r\n";
    if (!answer.contentType.isEmpty())
        head += "Content-Type: " + answer.contentType + "\r\n";
    // The full size, even when the body is cut short: a stalled body of 10 bytes announces 10 and
    // sends 5, so the client goes on waiting.
    if (answer.sendLength)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";

    if (answer.mode == Answer::Mode::trickle) {
        socket->write(head);
        // The timer belongs to the socket, so it stops when the client goes.
        auto *timer = new QTimer(socket);
        // The lambda owns a copy of the body and its position, as `answer` may be gone by the next
        // tick. After the last byte the timer stops but the connection stays open, and the answer
        // is not added to _answered.
        connect(timer, &QTimer::timeout, socket,
            [socket, timer, body = answer.body, sent = qsizetype(0)]() mutable {
                if (sent >= body.size()) {
                    timer->stop();
                    return;
                }
                socket->write(body.mid(sent++, 1));
            });
        timer->start(answer.delay);
        return;
    }
    if (answer.mode == Answer::Mode::stallBody) {
        socket->write(head + answer.body.left(answer.body.size() / 2));
        return;
    }
    socket->write(head + answer.body);
    // A large body is reported in several steps. Waiting for an empty write buffer counts the
    // answer once its last byte is out, and only then closes.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket->bytesToWrite() == 0) {
            ++_answered;
            socket->disconnectFromHost();
        }
    });
}

} // namespace brizolet::test
