#include "data/http.h"

#include "config.h"
#include "data/http_response_reader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <coroutine>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace brizolet::http {

namespace {

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Resumes the awaiting coroutine from the event loop, outside whatever signal is being emitted.
struct NextTurn {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }
};

// HTTP-level errors (4xx, 5xx) still come with a complete answer; everything in these ranges means
// the answer is missing or cut short, even when a status line had already arrived.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 200) || (code >= 300 && code < 400);
}

QString display(const QUrl &url)
{
    return url.toDisplayString();
}

// The failures both requests share, worded alike.
HttpError timeoutError(const QUrl &url, const Limits &limits)
{
    return HttpError(
        HttpError::Kind::timeout, url, u"Timed out after %1 ms: "_s.arg(limits.total.count()) + display(url));
}

HttpError tooLargeError(const QUrl &url, const Limits &limits)
{
    return HttpError(HttpError::Kind::bodyTooLarge, url,
        u"Response body larger than %1 bytes from "_s.arg(limits.maxBodyBytes) + display(url));
}

HttpError connectionError(const QUrl &url, const QString &reason)
{
    return HttpError(
        HttpError::Kind::connection, url, u"Connection failed for "_s + display(url) + u": "_s + reason);
}

bool isWebScheme(const QUrl &url)
{
    return url.scheme() == u"http"_s || url.scheme() == u"https"_s;
}

void checkAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !isWebScheme(url))
        throw HttpError(HttpError::Kind::badUrl, url, u"Not an http or https address: "_s + display(url));
}

// One GET on a connection of its own, from connecting to the last byte of the answer. Its owner
// awaits it; the outcome is reported from the event loop, never from inside a socket's signal.
class Exchange : public QObject {
public:
    enum class Outcome { pending, answered, failed, timedOut, tooLarge };

    Exchange(const QNetworkAccessManager &client, const QUrl &url, qint64 maxBodyBytes,
        std::chrono::milliseconds limit)
        : _url(url)
        , _reader(maxBodyBytes)
    {
        const bool secure = url.scheme() == u"https"_s;
        _socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
        _socket->setProxy(client.proxy());
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] { _finish(Outcome::timedOut); });
        if (secure)
            connect(static_cast<QSslSocket *>(_socket), &QSslSocket::encrypted, this, &Exchange::_send);
        else
            connect(_socket, &QTcpSocket::connected, this, &Exchange::_send);
        connect(_socket, &QTcpSocket::readyRead, this, [this] { _settle(_reader.feed(_socket->readAll())); });
        connect(_socket, &QTcpSocket::disconnected, this, &Exchange::_closed);
        connect(_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) {
                _closed();
            } else {
                _reason = _socket->errorString();
                _finish(Outcome::failed);
            }
        });
        _timer.start(limit);
        const quint16 port = quint16(url.port(secure ? 443 : 80));
        const QString host = url.host(QUrl::FullyEncoded);
        if (secure)
            static_cast<QSslSocket *>(_socket)->connectToHostEncrypted(host, port);
        else
            _socket->connectToHost(host, port);
    }

    ~Exchange() override
    {
        _socket->disconnect(this);
        _socket->abort();
    }

    Exchange(const Exchange &) = delete;
    Exchange &operator=(const Exchange &) = delete;

    struct Done {
        Exchange &exchange;
        [[nodiscard]] bool await_ready() const noexcept { return exchange._outcome != Outcome::pending; }
        void await_suspend(std::coroutine_handle<> handle) const noexcept { exchange._waiter = handle; }
        [[nodiscard]] Outcome await_resume() const noexcept { return exchange._outcome; }
    };
    /// Awaits the outcome.
    [[nodiscard]] Done done() { return { *this }; }

    [[nodiscard]] ResponseReader &reader() { return _reader; }
    /// Why a failed exchange failed.
    [[nodiscard]] const QString &reason() const { return _reason; }

private:
    void _send()
    {
        QString authority = _url.host(QUrl::FullyEncoded);
        if (authority.contains(u':'))
            authority = u'[' + authority + u']';
        if (_url.port() != -1)
            authority += u':' + QString::number(_url.port());
        QByteArray target = _url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (target.isEmpty())
            target = "/";
        // Only the User-Agent is ours; the rest is what any HTTP/1.1 client must say. Without an
        // Accept-Encoding a server may pick any coding.
        _socket->write("GET " + target + " HTTP/1.1\r\nHost: " + authority.toLatin1() + "\r\nUser-Agent: "
            + config::userAgent().toUtf8() + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
    }

    void _closed() { _settle(_reader.closed()); }

    void _settle(ResponseReader::Result result)
    {
        switch (result) {
        case ResponseReader::Result::needMore:
            return;
        case ResponseReader::Result::complete:
            _finish(Outcome::answered);
            return;
        case ResponseReader::Result::tooLarge:
            _finish(Outcome::tooLarge);
            return;
        case ResponseReader::Result::malformed:
            _reason = _reader.problem();
            _finish(Outcome::failed);
            return;
        }
    }

    void _finish(Outcome outcome)
    {
        if (_outcome != Outcome::pending)
            return;
        _outcome = outcome;
        _timer.stop();
        // The socket is left alone until the exchange goes: it may be inside its own signal now.
        _socket->disconnect(this);
        if (_waiter) {
            QMetaObject::invokeMethod(
                this, [this] { std::exchange(_waiter, {}).resume(); }, Qt::QueuedConnection);
        }
    }

    QUrl _url;
    ResponseReader _reader;
    QTcpSocket *_socket = nullptr;
    QTimer _timer;
    Outcome _outcome = Outcome::pending;
    QString _reason;
    std::coroutine_handle<> _waiter;
};

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// As many as a browser follows.
constexpr int maxRedirects = 20;

} // namespace

HttpError::HttpError(Kind kind, QUrl url, const QString &message, int status)
    : std::runtime_error(message.toStdString())
    , _kind(kind)
    , _url(std::move(url))
    , _status(status)
{ }

HttpError statusError(const QUrl &url, int status)
{
    return HttpError(HttpError::Kind::status, url, u"HTTP %1"_s.arg(status), status);
}

QCoro::Task<Response> get(QNetworkAccessManager &client, QUrl url, Limits limits)
{
    checkAddress(url);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, config::userAgent());
    // A server's cookie would otherwise come back as a second header of our own on later requests.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    const std::unique_ptr<QNetworkReply, DeleteLater> reply(client.get(request));
    bool timedOut = false;
    bool tooLarge = false;
    // Aborting is queued: abort() finishes the reply on the spot, which would resume this coroutine
    // and end this frame inside the very signal that asked for the abort.
    // By the time the abort runs the reply may have failed on its own and only wait to finish:
    // aborting it then fails it a second time, which Qt reports as an internal error.
    auto abortLater = [guard = QPointer<QNetworkReply>(reply.get())] {
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard,
            [guard] {
                if (guard && !guard->isFinished() && guard->error() == QNetworkReply::NoError)
                    guard->abort();
            },
            Qt::QueuedConnection);
    };
    // Receiver of every connection below; it goes with the frame, and the connections with it.
    const QObject scope;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &scope, [&] {
        timedOut = true;
        abortLater();
    });
    if (limits.maxBodyBytes >= 0) {
        QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &scope,
            [&, max = limits.maxBodyBytes](qint64 received, qint64 total) {
                if (!tooLarge && (received > max || total > max)) {
                    tooLarge = true;
                    abortLater();
                }
            });
    }
    timer.start(limits.total);

    co_await reply.get();
    timer.stop();
    // The reply resumes this frame from inside its own finished signal. A caller that goes on from
    // here may delete the manager, and with it the reply still emitting; so the caller goes on
    // only once that emission is over.
    co_await NextTurn {};

    const QNetworkReply::NetworkError error = reply->error();
    // The limit may be noticed only once a small body has already arrived in full.
    if (limits.maxBodyBytes >= 0 && reply->bytesAvailable() > limits.maxBodyBytes)
        tooLarge = true;
    if (tooLarge)
        throw tooLargeError(url, limits);
    if (error == QNetworkReply::OperationCanceledError && timedOut)
        throw timeoutError(url, limits);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(error) || error == QNetworkReply::OperationCanceledError)
        throw connectionError(url, reply->errorString());

    co_return Response {
        .status = status.toInt(),
        .body = reply->readAll(),
        .contentType = reply->rawHeader("Content-Type"),
    };
}

QCoro::Task<Response> getOnce(QNetworkAccessManager &client, QUrl url, Limits limits)
{
    checkAddress(url);
    QElapsedTimer clock;
    clock.start();
    for (int redirects = 0;; ++redirects) {
        const std::chrono::milliseconds left = limits.total - std::chrono::milliseconds(clock.elapsed());
        if (left <= std::chrono::milliseconds::zero())
            throw timeoutError(url, limits);
        Exchange exchange(client, url, limits.maxBodyBytes, left);
        switch (co_await exchange.done()) {
        case Exchange::Outcome::pending:
        case Exchange::Outcome::answered:
            break;
        case Exchange::Outcome::timedOut:
            throw timeoutError(url, limits);
        case Exchange::Outcome::tooLarge:
            throw tooLargeError(url, limits);
        case Exchange::Outcome::failed:
            throw connectionError(url, exchange.reason());
        }

        ResponseReader &reader = exchange.reader();
        const QByteArray location = reader.header("Location");
        if (isRedirect(reader.status()) && !location.isEmpty()) {
            const QUrl next = url.resolved(QUrl::fromEncoded(location));
            QString refusal;
            if (!next.isValid() || next.host().isEmpty() || !isWebScheme(next))
                refusal = u"a redirect to an address that is not http or https"_s;
            else if (url.scheme() == u"https"_s && next.scheme() == u"http"_s)
                refusal = u"a redirect from https to http"_s;
            else if (redirects == maxRedirects)
                refusal = u"too many redirects"_s;
            if (!refusal.isEmpty())
                throw connectionError(url, refusal);
            url = next;
            continue;
        }
        const QByteArray coding = reader.header("Content-Encoding").trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            throw connectionError(url, u"a body in the unasked coding "_s + QString::fromLatin1(coding));
        co_return Response {
            .status = reader.status(),
            .body = reader.takeBody(),
            .contentType = reader.header("Content-Type"),
        };
    }
}

} // namespace brizolet::http
