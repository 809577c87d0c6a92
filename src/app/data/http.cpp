#include "data/http.h"

#include "config.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <coroutine>
#include <memory>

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
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http"_s && scheme != u"https"_s))
        throw HttpError(HttpError::Kind::badUrl, url, u"Not an http or https address: "_s + display(url));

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
    auto abortLater = [guard = QPointer<QNetworkReply>(reply.get())] {
        if (guard)
            QMetaObject::invokeMethod(guard, &QNetworkReply::abort, Qt::QueuedConnection);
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
        throw HttpError(HttpError::Kind::bodyTooLarge, url,
            u"Response body larger than %1 bytes from "_s.arg(limits.maxBodyBytes) + display(url));
    if (error == QNetworkReply::OperationCanceledError && timedOut)
        throw HttpError(HttpError::Kind::timeout, url,
            u"Timed out after %1 ms: "_s.arg(limits.total.count()) + display(url));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(error) || error == QNetworkReply::OperationCanceledError)
        throw HttpError(HttpError::Kind::connection, url,
            u"Connection failed for "_s + display(url) + u": "_s + reply->errorString());

    co_return Response {
        .status = status.toInt(),
        .body = reply->readAll(),
        .contentType = reply->rawHeader("Content-Type"),
    };
}

} // namespace brizolet::http
