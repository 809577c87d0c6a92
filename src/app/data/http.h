#pragma once

#include <QByteArray>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace brizolet::http {

/// A request that produced no usable HTTP answer. The message is the text shown wherever the
/// error is passed on as text (for example inside a directory error).
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        badUrl,       ///< not an absolute http or https address
        connection,   ///< refused, reset, dropped mid-body, TLS or protocol failure
        timeout,      ///< the whole exchange took longer than its limit
        bodyTooLarge, ///< the body grew past the caller's limit
        status,       ///< an answer whose status the caller does not accept
    };

    HttpError(Kind kind, QUrl url, const QString &message, int status = 0);

    [[nodiscard]] Kind kind() const { return _kind; }
    [[nodiscard]] const QUrl &url() const { return _url; }
    /// The HTTP status for Kind::status, otherwise 0.
    [[nodiscard]] int status() const { return _status; }

private:
    Kind _kind;
    QUrl _url;
    int _status;
};

/// "HTTP <status>", carrying the address.
[[nodiscard]] HttpError statusError(const QUrl &url, int status);

struct Response {
    int status = 0;
    QByteArray body;
    /// The Content-Type header as sent, empty when there was none.
    QByteArray contentType;
};

struct Limits {
    /// For request, headers and body together.
    std::chrono::milliseconds total;
    /// A longer body fails with Kind::bodyTooLarge; negative means no limit.
    qint64 maxBodyBytes = -1;
};

/// One GET whose only header of our own is the app's User-Agent; no cookies are sent or kept.
/// Any HTTP status is an answer; only the absence of a complete answer throws HttpError.
/// The manager must outlive the request.
[[nodiscard]] QCoro::Task<Response> get(QNetworkAccessManager &client, QUrl url, Limits limits);

/// The same exchange as get(), over a connection of its own that reaches the server exactly once:
/// a connection that is closed or reset before the answer is a failure, never sent again (the
/// manager behind get() re-sends a GET on its own then). Redirects are followed, each once, never
/// from https to http. The body is asked for without content coding. The manager lends its proxy
/// and must outlive the request.
[[nodiscard]] QCoro::Task<Response> getOnce(QNetworkAccessManager &client, QUrl url, Limits limits);

} // namespace brizolet::http
