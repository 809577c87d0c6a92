#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <chrono>

class QTcpSocket;

namespace brizolet::test {

/// One request as the server received it.
struct RecordedRequest {
    QByteArray method;
    /// Path and query exactly as sent.
    QByteArray target;
    /// In the order sent; names as sent.
    QList<QPair<QByteArray, QByteArray>> headers;

    [[nodiscard]] QByteArray path() const { return target.split('?').first(); }
    /// The value of a header, matched without regard to case; empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
    /// Header names in lower case, sorted.
    [[nodiscard]] QList<QByteArray> headerNames() const;
    /// Empty when the request carries the app's User-Agent and, besides it, only the headers
    /// the network stack always sends; otherwise what is wrong.
    [[nodiscard]] QString headerProblem() const;
};

/// What the server does with a request for one path.
struct Answer {
    enum class Mode {
        complete,  ///< status line, headers and the whole body, then the connection closes
        never,     ///< reads the request and sends nothing, holding the connection open
        drop,      ///< closes the connection without sending anything
        reset,     ///< resets the connection (RST) without sending anything
        stallBody, ///< headers with the full length and the first half of the body, then nothing
        trickle,   ///< headers with the full length, then one byte of the body every `delay`
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    /// Extra response headers.
    QList<QPair<QByteArray, QByteArray>> headers;
    /// Waited before anything is sent.
    std::chrono::milliseconds delay { 0 };
    Mode mode = Mode::complete;
    /// Without a Content-Length the body ends when the connection closes.
    bool sendLength = true;

    [[nodiscard]] static Answer ok(QByteArray body, QByteArray contentType = "application/json");
    [[nodiscard]] static Answer withStatus(int code, QByteArray body = {});
    [[nodiscard]] static Answer never();
    [[nodiscard]] static Answer drop();
    [[nodiscard]] static Answer reset();
    [[nodiscard]] static Answer trickle(QByteArray body, std::chrono::milliseconds interval);
};

/// A loopback HTTP/1.1 server on 127.0.0.1 with a port of the system's choosing. Answers each
/// path as told (404 otherwise), records every request and closes every connection when it goes.
class HttpServer : public QObject {
    Q_OBJECT

public:
    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    [[nodiscard]] bool isListening() const { return _server.isListening(); }
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    /// "127.0.0.1:<port>", the form a host name takes in the app's settings.
    [[nodiscard]] QString host() const;
    [[nodiscard]] QUrl url(const QString &pathAndQuery) const;

    void setAnswer(const QString &path, Answer answer);
    [[nodiscard]] const QList<RecordedRequest> &requests() const { return _requests; }
    [[nodiscard]] int requestCount(const QByteArray &path) const;
    /// Answers whose last byte has been handed to the system.
    [[nodiscard]] int answeredCount() const { return _answered; }
    /// Connections still open.
    [[nodiscard]] int openConnections() const { return int(_buffers.size()); }

private:
    void _accept();
    void _read(QTcpSocket *socket);
    void _respond(QTcpSocket *socket, const Answer &answer);

    QTcpServer _server;
    QHash<QString, Answer> _answers;
    QHash<QTcpSocket *, QByteArray> _buffers;
    QList<RecordedRequest> _requests;
    int _answered = 0;
};

} // namespace brizolet::test
