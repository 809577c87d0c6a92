#pragma once

#include "audio/radio_audio_handler.h"
#include "data/local_store.h"
#include "models/station.h"
#include "util/clock.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace brizolet {

/// What the screens show about playback (QML reads it as PlayerController.Status).
enum class PlayerStatus { stopped, connecting, playing, error };

/// The state object through which every screen plays, stops and sets the sound. It is the audio
/// handler's only caller and turns the handler's published state and media item into its own
/// fields. Each property has its own signal, sent once per real change, so that the sleep
/// countdown re-evaluates only what shows it; `changed` follows every change a screen can see.
class PlayerController : public QObject {
    Q_OBJECT
    Q_PROPERTY(brizolet::Station current READ currentOrEmpty NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(Status status READ qmlStatus NOTIFY statusChanged)
    /// Playing or connecting.
    Q_PROPERTY(bool active READ active NOTIFY statusChanged)
    /// The one line under the station's name: the error, "Σύνδεση…", "Σε σίγαση", the song or
    /// the station's own subtitle.
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
    /// Empty without a song.
    Q_PROPERTY(QString song READ songText NOTIFY songChanged)
    /// Empty without an error.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    /// Milliseconds left on the sleep timer, -1 when none is set.
    Q_PROPERTY(qint64 sleepRemaining READ sleepRemainingMs NOTIFY sleepRemainingChanged)
    Q_PROPERTY(bool supportsMute READ supportsMuteFlag CONSTANT)

public:
    /// PlayerStatus as QML names it.
    enum class Status { Stopped, Connecting, Playing, Error };
    Q_ENUM(Status)

    static constexpr bool supportsMute = true;
    static constexpr std::chrono::milliseconds volumeSaveDelay { 500 };
    static constexpr std::chrono::milliseconds sleepTick { 1000 };

    /// Neither the handler, the store nor the clock is owned; all must outlive the controller.
    PlayerController(RadioAudioHandler &handler, LocalStore &store, Clock &clock,
        std::optional<Station> initialStation, QObject *parent = nullptr);
    ~PlayerController() override;

    [[nodiscard]] const std::optional<Station> &current() const { return _current; }
    [[nodiscard]] PlayerStatus status() const { return _status; }
    [[nodiscard]] const std::optional<QString> &song() const { return _song; }
    [[nodiscard]] const std::optional<QString> &error() const { return _error; }
    [[nodiscard]] double volume() const { return _handler.volume(); }
    [[nodiscard]] bool muted() const { return _handler.muted(); }
    /// Never negative; absent without a sleep timer.
    [[nodiscard]] std::optional<std::chrono::milliseconds> sleepRemaining() const;
    [[nodiscard]] bool active() const
    {
        return _status == PlayerStatus::playing || _status == PlayerStatus::connecting;
    }
    [[nodiscard]] QString statusLine() const;

    [[nodiscard]] Q_INVOKABLE bool isCurrent(const brizolet::Station &station) const;

    /// Makes the station current, saves it as the last station and starts it.
    Q_INVOKABLE void play(const brizolet::Station &station);
    /// Stops while playing or connecting, else (re)starts the current station.
    Q_INVOKABLE void toggle();
    /// Unmutes, sets the level and saves it once the level has rested for 500 ms.
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    /// Arms the sleep timer, or cancels it when no duration is given.
    void setSleepTimer(std::optional<std::chrono::milliseconds> duration);
    /// For QML: arms the sleep timer for whole minutes.
    Q_INVOKABLE void setSleepTimer(int minutes);
    Q_INVOKABLE void cancelSleepTimer();
    /// Cancels the timers (a pending volume write is dropped) and stops listening to the handler.
    void dispose();

    /// The coroutines behind the operations above, for callers that wait for them.
    QCoro::Task<void> _play(const Station &station);
    QCoro::Task<void> _toggle();
    QCoro::Task<void> _setVolume(double volume);
    QCoro::Task<void> _toggleMute();

Q_SIGNALS:
    /// Any of the signals below.
    void changed();
    void currentChanged();
    void statusChanged();
    void statusLineChanged();
    void songChanged();
    void errorChanged();
    void volumeChanged();
    void mutedChanged();
    void sleepRemainingChanged();

private:
    /// What the signals last told, to tell each real change once.
    struct Told {
        quint64 currentSerial = 0;
        PlayerStatus status = PlayerStatus::stopped;
        QString statusLine;
        std::optional<QString> song;
        std::optional<QString> error;
        double volume = 0;
        bool muted = false;
        qint64 sleepRemaining = -1;
    };
    [[nodiscard]] Told _present() const;
    /// Sends the signal of each property that differs from what was last told.
    void _publish();

    void _onPlaybackState(const PlaybackState &state);
    void _onMediaItem(const std::optional<MediaItem> &item);
    void _onSleepTick();

    [[nodiscard]] Station currentOrEmpty() const { return _current.value_or(Station()); }
    [[nodiscard]] bool hasCurrent() const { return _current.has_value(); }
    [[nodiscard]] Status qmlStatus() const { return static_cast<Status>(_status); }
    [[nodiscard]] QString songText() const { return _song.value_or(QString()); }
    [[nodiscard]] QString errorText() const { return _error.value_or(QString()); }
    [[nodiscard]] qint64 sleepRemainingMs() const;
    [[nodiscard]] static bool supportsMuteFlag() { return supportsMute; }

    RadioAudioHandler &_handler;
    LocalStore &_store;
    Clock &_clock;
    QList<QMetaObject::Connection> _subscriptions;

    std::optional<Station> _current;
    PlayerStatus _status = PlayerStatus::stopped;
    std::optional<QString> _song;
    std::optional<QString> _error;
    std::optional<std::chrono::milliseconds> _sleepDeadline;
    std::unique_ptr<Timer> _sleepTicker;
    std::unique_ptr<Timer> _volumeSaveTimer;
    /// Bumped whenever `_current` is set, so that telling a new station costs no comparison.
    quint64 _currentSerial = 0;
    Told _told;
};

} // namespace brizolet
