#pragma once

#include "audio/audio_player.h"
#include "audio/playback_records.h"
#include "models/station.h"
#include "util/clock.h"

#include <QObject>

#include <memory>
#include <optional>

namespace brizolet {

/// The app's audio engine: plays one station at a time, reconnects with back-off, fades out for
/// the sleep timer, keeps the volume through mute, turns ICY titles into songs and publishes a
/// playback state and a media item. The player controller is its only caller and listener.
class RadioAudioHandler : public QObject {
    Q_OBJECT

public:
    /// Where station logos shipped with the app are read from and copied to as artwork files.
    struct Artwork {
        /// The app's cache directory; files go to its "art" folder.
        QString cacheDir;
        /// Prefix that turns a station's logoAsset into a readable path (":/" for the built-ins).
        QString assetRoot;
    };

    static constexpr int maxRetries = 3;

    /// Takes the player over; the clock must outlive the handler.
    RadioAudioHandler(
        std::unique_ptr<AudioPlayer> player, Clock &clock, Artwork artwork, QObject *parent = nullptr);
    ~RadioAudioHandler() override;

    QCoro::Task<void> playStation(const Station &station);
    /// Starts the selected station again; nothing happens before a station was ever selected.
    QCoro::Task<void> play();
    QCoro::Task<void> stop();
    /// Lowers the level in 20 steps of 400 ms while playing, stops, and restores the level.
    QCoro::Task<void> fadeOutAndStop();
    /// Clamped to [0, 1]; heard at once unless muted.
    QCoro::Task<void> setVolume(double volume);
    QCoro::Task<void> setMuted(bool muted);

    /// Whether the system reaches the internet (assumed until told otherwise). When the handler
    /// gave up while it did not and the network comes back, the station is tried once more.
    void setNetworkReachable(bool reachable);
    /// True as the computer goes to sleep, false once it has woken: a station that was meant to
    /// play then starts again at once rather than after its connection times out.
    void setSystemSleeping(bool sleeping);

    [[nodiscard]] double volume() const { return _volume; }
    [[nodiscard]] bool muted() const { return _muted; }
    [[nodiscard]] const std::optional<Station> &station() const { return _station; }
    [[nodiscard]] const PlaybackState &playbackState() const { return _playbackState; }
    [[nodiscard]] const std::optional<MediaItem> &mediaItem() const { return _mediaItem; }

    /// False for titles that carry no song: too short, only separators and digits, or the
    /// selected station's own name.
    [[nodiscard]] bool isMeaningfulTitle(const std::optional<QString> &title) const;

Q_SIGNALS:
    /// Each published state, repeats included.
    void playbackStateChanged(const brizolet::PlaybackState &state);
    /// Each published media item, repeats included.
    void mediaItemChanged(const std::optional<brizolet::MediaItem> &item);

private:
    QCoro::Task<void> _start();
    QCoro::Task<void> _halt();
    void _onPlaybackError();
    void _onProcessingState(ProcessingState state);
    void _onIcyMetadata(const std::optional<IcyMetadata> &metadata);
    void _broadcastState(bool loading = false);
    void _setMediaItem(const std::optional<QString> &song);
    [[nodiscard]] std::optional<QUrl> _artUriFor(const Station &station) const;

    std::unique_ptr<AudioPlayer> _player;
    Clock &_clock;
    Artwork _artwork;
    std::unique_ptr<Timer> _retryTimer;

    std::optional<Station> _station;
    std::optional<QUrl> _artUri;
    bool _wantsToPlay = false;
    int _retryCount = 0;
    bool _reconnecting = false;
    std::optional<PlaybackError> _error;
    bool _muted = false;
    double _volume = 1.0;
    bool _networkReachable = true;
    /// The handler gave up while the network was away; cleared by any start or stop.
    bool _gaveUpOffline = false;
    /// A station was meant to play when the computer went to sleep.
    bool _restartOnWake = false;

    PlaybackState _playbackState;
    std::optional<MediaItem> _mediaItem;
    std::optional<ProcessingState> _lastProcessingState;
    std::optional<std::optional<IcyMetadata>> _lastIcy;
};

} // namespace brizolet
