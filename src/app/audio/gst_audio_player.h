#pragma once

#include "audio/audio_player.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

using GstElement = struct _GstElement;
using GstMessage = struct _GstMessage;

namespace brizolet {

/// The network audio player on GStreamer's playbin.
///
/// Start-up policy: after connecting, a live stream stays paused until `cushion` of decoded audio
/// waits ahead of the output, then plays; a stream that bursts on connect fills that at once.
/// If the audio ahead of the output runs out while playing, the player pauses (buffering) until
/// the cushion is full again, so that a network hiccup costs a pause rather than lost audio.
/// playbin's own buffering messages are not used: on a live stream their percentage measures a
/// network queue that the decoder keeps nearly empty. The cushion is measured as the time
/// between the newest decoded audio and the audio reaching the output.
///
/// The cushion queue sits in front of the volume element, so mute and fades are heard at once.
/// Bus messages are handed to the GUI thread; messages of a pipeline run that a later setUrl or
/// stop replaced are dropped there, so each attempt fails at most once.
class GstAudioPlayer final : public AudioPlayer {
    Q_OBJECT

public:
    /// Makes the element that renders decoded audio (a new floating reference).
    using SinkFactory = std::function<GstElement *()>;

    struct Options {
        /// Without one, the platform's default audio output.
        SinkFactory makeSink;
        /// Decoded audio gathered before playback starts. Kept short so that a stream without a
        /// burst is heard as soon as another player would play it.
        std::chrono::milliseconds cushion { 150 };
        /// After each underrun of a stream the audio gathered before it resumes doubles, up to
        /// this: a network that proved jittery gets a deeper cushion, a steady one a quick start.
        std::chrono::milliseconds deepestCushion { 2000 };
        /// How long the HTTP source itself waits on a read; a backstop behind the two limits below.
        std::chrono::seconds networkTimeout { 10 };
        /// The longest a new connection may take to bring its first byte: a server that accepts
        /// and never answers fails after this, not after the network timeout.
        std::chrono::milliseconds answerTimeout { 3000 };
        /// The longest no audio may arrive while loading, or once the audio ahead of the output
        /// has run out, before the stream counts as failed. A pause that the cushion covers never
        /// counts; a shorter one that outlasts it resumes on the same connection. With the first
        /// retry's 2-s wait and a new connection it bounds the silence of a stalled stream (4 s).
        std::chrono::milliseconds stallTimeout { 1500 };
    };

    /// Cheap: the pipeline is built, after waiting for the audio backend, when the first stream
    /// is loaded.
    explicit GstAudioPlayer(QObject *parent = nullptr);
    explicit GstAudioPlayer(Options options, QObject *parent = nullptr);
    ~GstAudioPlayer() override;

    [[nodiscard]] QCoro::Task<void> setUrl(const QString &url) override;
    void play() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> setVolume(double volume) override;

    [[nodiscard]] bool playing() const override { return _playing; }
    [[nodiscard]] ProcessingState processingState() const override { return _state; }
    [[nodiscard]] double volume() const override { return _volume; }
    [[nodiscard]] std::optional<IcyMetadata> icyMetadata() const override { return _icy; }

private:
    struct PendingLoad;
    enum class Phase { stopped, loading, ready, rebuffering, ended };

    friend struct GstCallbacks;

    void _deliver(GstMessage *message, quint64 generation);
    void _onAsyncDone();
    void _onCushionFull();
    void _onLoaded();
    void _onUnderrun();
    void _onError(const QString &message);
    void _onEndOfStream();
    void _onTag(GstMessage *message);
    void _onTitle(const QString &title);
    /// Fails a load or a dry stream that has stopped receiving.
    void _checkProgress();

    /// Throws AudioLoadError when the backend or one of the elements is missing.
    void _buildPipeline();
    /// Takes the pipeline down and drops the messages still in flight from it.
    void _reset();
    /// Decoded audio not yet at the output, in nanoseconds; callable from any thread.
    [[nodiscard]] qint64 _cushionLevel() const;
    [[nodiscard]] qint64 _cushionTarget() const;
    void _setState(ProcessingState state);
    void _setPlaying(bool playing);
    void _runPipeline();
    static void _finish(const std::shared_ptr<PendingLoad> &load, int result, const QString &error = {});

    Options _options;
    GstElement *_playbin = nullptr;
    GstElement *_cushion = nullptr;
    /// Read on streaming threads to stamp each message with the pipeline run it belongs to.
    std::atomic<quint64> _generation { 0 };
    /// Set while playing; the streaming thread clears it when it reports an underrun.
    std::atomic<bool> _watchUnderrun { false };
    /// Set while waiting for the cushion to fill; the streaming thread clears it when it is full.
    std::atomic<bool> _awaitCushion { false };
    /// End time of the newest decoded audio, and start time of the audio that last reached the
    /// output (stream time, nanoseconds; -1 before any); written on streaming threads.
    /// The cushion this stream gathers before it plays, in nanoseconds; grows with underruns.
    std::atomic<qint64> _cushionNs { 0 };
    std::atomic<qint64> _decodedUntil { -1 };
    std::atomic<qint64> _outputAt { -1 };
    /// The stream has ended upstream of the cushion: what is left only drains.
    std::atomic<bool> _inputEnded { false };
    /// When the source last delivered bytes, and when decoded audio last came out (steady clock,
    /// nanoseconds; -1 before any); written on streaming threads.
    std::atomic<qint64> _sourceDataAt { -1 };
    std::atomic<qint64> _decodedAt { -1 };
    qint64 _loadStartedAt = 0;
    qint64 _lastCheckAt = -1;
    QTimer *_watchdog = nullptr;
    GstElement *_sink = nullptr;
    bool _prerolled = false;
    std::shared_ptr<PendingLoad> _load;
    Phase _phase = Phase::stopped;
    ProcessingState _state = ProcessingState::idle;
    bool _playing = false;
    double _volume = 1.0;
    std::optional<IcyMetadata> _icy;
};

} // namespace brizolet
