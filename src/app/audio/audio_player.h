#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace brizolet {

/// Where the player is with its source. `completed` means the stream ended.
enum class ProcessingState { idle, loading, buffering, ready, completed };

/// The now-playing information a stream sends in band (ICY "StreamTitle").
struct IcyMetadata {
    std::optional<QString> title;

    [[nodiscard]] bool operator==(const IcyMetadata &) const = default;
};

/// A source that could not be loaded.
class AudioLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A load abandoned because a newer source or a stop replaced it; not a fault of the stream.
class AudioLoadInterrupted : public AudioLoadError {
public:
    AudioLoadInterrupted()
        : AudioLoadError("Loading was interrupted")
    { }
};

/// A network audio player for one stream at a time. All calls and signals on the GUI thread.
class AudioPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Loads the stream; completes when it can play. Throws AudioLoadInterrupted when a later
    /// setUrl or stop replaces this load, AudioLoadError when the stream cannot be loaded.
    [[nodiscard]] virtual QCoro::Task<void> setUrl(const QString &url) = 0;
    /// Starts playback, at once when loaded, else as soon as the load completes.
    virtual void play() = 0;
    /// Stops playback and unloads the source; interrupts a load in progress.
    virtual QCoro::Task<void> stop() = 0;
    /// Output level in [0, 1].
    virtual QCoro::Task<void> setVolume(double volume) = 0;

    /// True from play() until stop(), also while loading or buffering.
    [[nodiscard]] virtual bool playing() const = 0;
    [[nodiscard]] virtual ProcessingState processingState() const = 0;
    [[nodiscard]] virtual double volume() const = 0;
    /// The latest in-band metadata of the current source; absent until some arrives.
    [[nodiscard]] virtual std::optional<IcyMetadata> icyMetadata() const = 0;

Q_SIGNALS:
    /// The playing flag or the processing state changed.
    void playbackEventChanged();
    /// The stream failed after it had loaded.
    void playbackError(const QString &message);
    void processingStateChanged(brizolet::ProcessingState state);
    /// Each metadata record as it arrives, repeats included.
    void icyMetadataChanged(const std::optional<brizolet::IcyMetadata> &metadata);
};

} // namespace brizolet
