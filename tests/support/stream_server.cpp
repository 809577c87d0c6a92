/*
 * Answers HTTP requests on loopback and paces audio out as a live source would. Each accepted
 * socket gets a Connection, whose request is gathered up to its blank line and then met with a
 * registered file, a 404, silence or a stream. For a stream, a timer works out how many bytes are
 * due by now, and one send routine writes them, cutting at metadata boundaries, at the fault
 * offset and at the end of finite audio.
 */
#include "stream_server.h"

#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
using NativeSocket = SOCKET;
#else
#include <sys/socket.h>
using NativeSocket = int;
#endif

#include <algorithm>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace brizolet::test {

namespace {
// Often enough that a 128 kbit/s stream arrives in small, even pieces.
constexpr auto kPace = std::chrono::milliseconds(20);
} // namespace

struct StreamServer::Connection {
    QTcpSocket *socket = nullptr;
    QByteArray request;
    bool streaming = false;
    bool metadata = false;
    bool done = false;
    QElapsedTimer clock;
    /// The burst this connection was promised when it started.
    qint64 burst = 0;
    // Audio bytes only, without the head or metadata blocks, so that pace, fault offset and
    // metadata interval share one measure.
    qint64 sentAudio = 0;
    qint64 position = 0;
    std::optional<Fault> fault;
    // The clock reading at which the pause began, not its length; 0 until then.
    qint64 pausedFor = 0;
};

StreamServer::StreamServer(Options options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{
    connect(&_server, &QTcpServer::newConnection, this, &StreamServer::_accept);
    if (!_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("StreamServer could not listen on 127.0.0.1");
    _pacer.setTimerType(Qt::PreciseTimer);
    connect(&_pacer, &QTimer::timeout, this, &StreamServer::_pump);
    _pacer.start(kPace);
}

StreamServer::~StreamServer()
{
    _pacer.stop();
    _server.close();
    for (auto &connection : _connections) {
        if (connection->socket) {
            // Accepted sockets have no parent, so they are deleted here, cut off first from the
            // handler that refers to their Connection.
            connection->socket->disconnect(this);
            connection->socket->abort();
            delete connection->socket;
        }
    }
}

QUrl StreamServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(_server.serverPort()).arg(path));
}

void StreamServer::setFault(int connection, Fault fault)
{
    // Keyed by absolute stream number: after two streams, connection 0 is stored under 2, the
    // value _startStream looks up before it counts itself. File requests and 404 answers use up no
    // number.
    _faults.insert(_streams + connection, fault);
}

void StreamServer::addTitle(qint64 fromAudioByte, const QByteArray &title)
{
    _titles.append({ fromAudioByte, title });
}

void StreamServer::addFile(const QString &path, const QByteArray &contentType, const QByteArray &body)
{
    _files.insert(path, { contentType, body });
}

void StreamServer::_accept()
{
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        // Takes the socket from the QTcpServer, its parent by default; from here on this class
        // must delete it.
        socket->setParent(nullptr);
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        Connection *raw = connection.get();
        _connections.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { _onReadable(*raw); });
    }
}

void StreamServer::_onReadable(Connection &connection)
{
    if (connection.streaming || connection.done)
        return;
    connection.request += connection.socket->readAll();
    const qsizetype end = connection.request.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    ++_requests;
    const QByteArray head = connection.request.left(end);
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromLatin1(requestLine.value(1));
    connection.metadata = false;
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed().toLower();
        // 13 is the length of "icy-metadata:"; a line "Icy-MetaData: 1" is lowered first, leaves "
        // 1" and trims to "1".
        if (trimmed.startsWith("icy-metadata:") && trimmed.mid(13).trimmed() == "1")
            connection.metadata = true;
    }
    _askedForMetadata = connection.metadata;

    // Files come before the answer mode, so a playlist is still served while streams get 404 or
    // silence.
    if (const auto file = _files.constFind(path); file != _files.constEnd()) {
        connection.socket->write("HTTP/1.0 200 OK\r\nContent-Type: " + file->first + "\r\nContent-Length: "
            + QByteArray::number(file->second.size()) + "\r\nConnection: close\r\n\r\n" + file->second);
        _end(connection, Fault::Kind::close);
        return;
    }
    switch (_answer) {
    case Answer::notFound:
        connection.socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        _end(connection, Fault::Kind::close);
        return;
    case Answer::silence:
        connection.done = true; // held open, never answered
        return;
    case Answer::stream:
        _startStream(connection);
        return;
    }
}

void StreamServer::_startStream(Connection &connection)
{
    if (const auto fault = _faults.constFind(_streams); fault != _faults.constEnd())
        connection.fault = *fault;
    ++_streams;
    connection.streaming = true;
    QByteArray head = "HTTP/1.0 200 OK\r\nContent-Type: " + _options.contentType
        + "\r\nicy-name: Test station\r\nCache-Control: no-cache\r\n";
    if (connection.metadata && _options.metaInterval > 0)
        head += "icy-metaint: " + QByteArray::number(_options.metaInterval) + "\r\n";
    // Directly connected slots run before the burst is read below, so setBurst there still affects
    // this stream, while setFault(0) already means the following one.
    Q_EMIT streamStarted();
    connection.socket->write(head + "\r\n");
    connection.clock.start();
    connection.burst = _options.burst;
    _send(connection, connection.burst);
}

void StreamServer::_pump()
{
    for (auto &connection : _connections) {
        if (!connection->streaming || connection->done)
            continue;
        // Reckoned from the total elapsed time, so late ticks are made up and rounding does not
        // accumulate: with burst 8000 and 16000 bytes/s, 500 ms make 16000 due, less what was
        // sent.
        const qint64 due = connection->burst + connection->clock.elapsed() * _options.byteRate / 1000;
        _send(*connection, due - connection->sentAudio);
    }
    // disconnectFromHost still flushes pending bytes, so an ended connection stays listed until
    // its socket has closed; a stalled one stays until the client hangs up.
    std::erase_if(_connections, [](const std::unique_ptr<Connection> &connection) {
        if (!connection->done || connection->socket->state() != QAbstractSocket::UnconnectedState)
            return false;
        connection->socket->deleteLater();
        return true;
    });
}

void StreamServer::_send(Connection &connection, qint64 bytes)
{
    const int metaInterval = connection.metadata ? _options.metaInterval : 0;
    while (bytes > 0 && !connection.done) {
        if (connection.fault && connection.sentAudio >= connection.fault->afterBytes) {
            const Fault fault = *connection.fault;
            if (fault.kind != Fault::Kind::pause) {
                _end(connection, fault.kind);
                return;
            }
            // The backlog of the pause is sent right after it, as a congested link delivers it.
            if (connection.pausedFor == 0)
                connection.pausedFor = connection.clock.elapsed();
            // sentAudio stands still here while the amount due grows: a 2000 ms pause at 16000
            // bytes/s leaves 32000 bytes to send.
            if (connection.clock.elapsed() - connection.pausedFor < fault.pause.count())
                return;
            connection.fault.reset();
        }
        qint64 chunk = bytes;
        // Stops at the next boundary: with interval 16000 and 15900 sent, at most 100 bytes.
        if (metaInterval > 0)
            chunk = std::min(chunk, metaInterval - connection.sentAudio % metaInterval);
        if (connection.fault)
            chunk = std::min(chunk, connection.fault->afterBytes - connection.sentAudio);
        if (!_options.loop)
            chunk = std::min(chunk, _options.audio.size() - connection.sentAudio);
        if (chunk <= 0) {
            _end(connection, Fault::Kind::close); // a finite stream that is over
            return;
        }
        QByteArray piece;
        piece.reserve(chunk);
        // A chunk may wrap round the audio more than once: 1000 bytes of audio, position 900 and
        // chunk 1200 take 100, 1000 and 100, ending at position 100.
        while (piece.size() < chunk) {
            const qint64 take = std::min(chunk - piece.size(), _options.audio.size() - connection.position);
            piece += _options.audio.mid(connection.position, take);
            connection.position = (connection.position + take) % _options.audio.size();
        }
        connection.socket->write(piece);
        connection.sentAudio += chunk;
        bytes -= chunk;
        if (metaInterval > 0 && connection.sentAudio % metaInterval == 0)
            connection.socket->write(_metadataBlock(connection.sentAudio));
    }
}

QByteArray StreamServer::_metadataBlock(qint64 audioOffset) const
{
    QByteArray title;
    bool found = false;
    // No early exit: the last entry at or before the offset wins, which is why offsets must
    // ascend.
    for (const auto &[from, text] : _titles) {
        if (from <= audioOffset) {
            title = text;
            found = true;
        }
    }
    // A zero length byte is an empty block; leaving it out would make the client take audio for
    // metadata.
    if (!found)
        return QByteArray(1, '\0');
    QByteArray text = "StreamTitle='" + title + "';";
    // The length byte counts units of 16: title "Abc" gives 18 bytes, so 2 units with 14 zeros of
    // padding. The cap of 255 cuts text beyond 4080 bytes.
    const qsizetype blocks = std::min<qsizetype>((text.size() + 15) / 16, 255);
    text = text.left(blocks * 16);
    text.append(QByteArray(blocks * 16 - text.size(), '\0'));
    return char(blocks) + text;
}

// Marks the connection done for every kind, so neither _pump nor _send writes audio to it again.
// _send deals with a pause itself and never passes one here.
void StreamServer::_end(Connection &connection, Fault::Kind kind)
{
    switch (kind) {
    case Fault::Kind::close:
        connection.done = true;
        connection.socket->disconnectFromHost();
        break;
    case Fault::Kind::reset: {
        connection.done = true;
        // Zero linger turns the close into a reset (RST), as a crashed server or a broken link gives.
        const linger abortive { 1, 0 };
        setsockopt(NativeSocket(connection.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
            reinterpret_cast<const char *>(&abortive), sizeof abortive);
        connection.socket->abort();
        break;
    }
    case Fault::Kind::stall:
    case Fault::Kind::pause:
        connection.done = true; // stays open, sends nothing more
        break;
    }
}

} // namespace brizolet::test
