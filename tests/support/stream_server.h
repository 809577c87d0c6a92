#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>

class QTcpSocket;

namespace brizolet::test {

/// A radio station on 127.0.0.1 for tests: serves a looped (or finite) audio stream at its real
/// byte rate, with ICY metadata when the client asks for it, and plays the faults of real
/// stations on request. Lives until destroyed; nothing outlives it.
class StreamServer : public QObject {
    Q_OBJECT

public:
    /// How the server answers new connections.
    enum class Answer {
        stream,   ///< 200 and the audio
        notFound, ///< 404 with an empty body
        silence,  ///< accepts, reads the request and never answers
    };

    /// What happens to one connection after `afterBytes` bytes of audio.
    struct Fault {
        enum class Kind { close, reset, stall, pause } kind = Kind::close;
        qint64 afterBytes = 0;
        /// For `pause`: how long nothing is sent; the backlog follows at once, as after a hiccup.
        std::chrono::milliseconds pause { 0 };
    };

    struct Options {
        QByteArray audio;
        QByteArray contentType = "audio/mpeg";
        /// Bytes per second of audio, the pace of a live source (128 kbit/s by default).
        int byteRate = 16000;
        /// Bytes sent at once on connect, as servers that keep a burst for new listeners do.
        qint64 burst = 0;
        /// The "icy-metaint" sent to clients that ask for metadata; 0 sends none.
        int metaInterval = 0;
        /// Repeat the audio forever (a live stream) or end the response after it.
        bool loop = true;
    };

    explicit StreamServer(Options options, QObject *parent = nullptr);
    ~StreamServer() override;

    [[nodiscard]] QUrl url(const QString &path = QStringLiteral("/stream")) const;
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }

    void setAnswer(Answer answer) { _answer = answer; }
    /// The burst that connections from now on receive.
    void setBurst(qint64 bytes) { _options.burst = bytes; }
    /// The fault that the n-th connection from now (0 = the next one) will meet.
    void setFault(int connection, Fault fault);
    /// Title of each metadata block from the given audio offset of a connection on, in raw
    /// bytes (the test chooses the encoding). Later entries must have larger offsets.
    void addTitle(qint64 fromAudioByte, const QByteArray &title);
    /// A file served whole at `path` (playlists, HLS segments).
    void addFile(const QString &path, const QByteArray &contentType, const QByteArray &body);

    /// Requests received so far, stream or not.
    [[nodiscard]] int requestCount() const { return _requests; }
    /// Connections that received stream audio.
    [[nodiscard]] int streamCount() const { return _streams; }
    /// Whether the last request asked for ICY metadata.
    [[nodiscard]] bool lastRequestAskedForMetadata() const { return _askedForMetadata; }

Q_SIGNALS:
    /// A connection is about to receive stream audio: its response head goes out now.
    void streamStarted();

private:
    struct Connection;

    void _accept();
    void _onReadable(Connection &connection);
    void _startStream(Connection &connection);
    void _pump();
    void _send(Connection &connection, qint64 bytes);
    [[nodiscard]] QByteArray _metadataBlock(qint64 audioOffset) const;
    void _end(Connection &connection, Fault::Kind kind);

    Options _options;
    QTcpServer _server;
    QTimer _pacer;
    Answer _answer = Answer::stream;
    QHash<int, Fault> _faults;
    QList<QPair<qint64, QByteArray>> _titles;
    QHash<QString, QPair<QByteArray, QByteArray>> _files;
    std::vector<std::unique_ptr<Connection>> _connections;
    int _requests = 0;
    int _streams = 0;
    bool _askedForMetadata = false;
};

} // namespace brizolet::test
