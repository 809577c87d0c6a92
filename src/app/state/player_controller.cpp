/*
 * Turns the screens' playback, sound and sleep-timer calls into calls on the audio handler, and
 * the handler's reports into fields that screens can watch. Control goes one way and state comes
 * back the other: `_play` or `_toggle` asks, the status arrives through `_onPlaybackState` and the
 * song through `_onMediaItem`. Changes are told through `_publish`, which compares a fresh
 * snapshot with the last one told, so code that sets a field must call it afterwards. Volume and
 * mute are not kept as state here but read from the handler each time.
 */
#include "state/player_controller.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

/// What the screens say when playback stopped on its own.
QString textOf(PlaybackError error)
{
    switch (error) {
    case PlaybackError::stationUnreachable:
        return u"Δεν ήταν δυνατή η σύνδεση με τον σταθμό"_s;
    }
    return {};
}

} // namespace

PlayerController::PlayerController(RadioAudioHandler &handler, LocalStore &store, Clock &clock,
    std::optional<Station> initialStation, QObject *parent)
    : QObject(parent)
    , _handler(handler)
    , _store(store)
    , _clock(clock)
    , _current(std::move(initialStation))
    , _sleepTicker(clock.createTimer(Timer::Mode::repeating))
    , _volumeSaveTimer(clock.createTimer(Timer::Mode::singleShot))
{
    connect(_sleepTicker.get(), &Timer::timeout, this, &PlayerController::_onSleepTick);
    // The level is read when the timer fires, so the store gets the handler's level at that moment
    // rather than the argument of an earlier call.
    connect(_volumeSaveTimer.get(), &Timer::timeout, this, [this] { _store.setVolume(_handler.volume()); });

    _handler.setVolume(_store.volume());

    _subscriptions.append(connect(
        &_handler, &RadioAudioHandler::playbackStateChanged, this, &PlayerController::_onPlaybackState));
    // The signal carries later changes only; the state the handler already has is taken in here
    // once.
    _onPlaybackState(_handler.playbackState());
    _subscriptions.append(
        connect(&_handler, &RadioAudioHandler::mediaItemChanged, this, &PlayerController::_onMediaItem));
    _onMediaItem(_handler.mediaItem());
    // Both handlers above may return without publishing. `_told` would then keep its defaults, and
    // the first later change would also announce the volume as new.
    _told = _present();
}

// `qmlStatus` casts by number, so both enums must keep the same order.
static_assert(int(PlayerController::Status::Stopped) == int(PlayerStatus::stopped)
    && int(PlayerController::Status::Connecting) == int(PlayerStatus::connecting)
    && int(PlayerController::Status::Playing) == int(PlayerStatus::playing)
    && int(PlayerController::Status::Error) == int(PlayerStatus::error));

QString PlayerController::statusLine() const
{
    // An error comes first, then connecting, then muted while playing. Playing with sound and
    // stopped both fall through to the song, and without one to the station's subtitle.
    switch (_status) {
    case PlayerStatus::error:
        // The status can be an error without a text, since the handler's state may carry no error
        // value.
        return _error && !_error->isEmpty() ? *_error : u"Σφάλμα αναπαραγωγής"_s;
    case PlayerStatus::connecting:
        return u"Σύνδεση…"_s;
    case PlayerStatus::playing:
        if (muted())
            return u"Σε σίγαση"_s;
        break;
    case PlayerStatus::stopped:
        break;
    }
    if (_song && !_song->isEmpty())
        return *_song;
    return _current ? _current->subtitle() : QString();
}

PlayerController::Told PlayerController::_present() const
{
    return Told {
        .currentSerial = _currentSerial,
        .status = _status,
        .statusLine = statusLine(),
        .song = _song,
        .error = _error,
        .volume = volume(),
        .muted = muted(),
        .sleepRemaining = sleepRemainingMs(),
    };
}

void PlayerController::_publish()
{
    const Told now = _present();
    // The snapshot is swapped in before a signal goes out: a slot that calls back into the
    // controller then compares with the new values and does not tell the same change again.
    const Told before = std::exchange(_told, now);
    bool any = false;
    const auto tell = [&any, this](bool differs, void (PlayerController::*signal)()) {
        if (!differs)
            return;
        any = true;
        Q_EMIT(this->*signal)();
    };
    tell(now.currentSerial != before.currentSerial, &PlayerController::currentChanged);
    tell(now.status != before.status, &PlayerController::statusChanged);
    tell(now.statusLine != before.statusLine, &PlayerController::statusLineChanged);
    tell(now.song != before.song, &PlayerController::songChanged);
    tell(now.error != before.error, &PlayerController::errorChanged);
    tell(now.volume != before.volume, &PlayerController::volumeChanged);
    tell(now.muted != before.muted, &PlayerController::mutedChanged);
    tell(now.sleepRemaining != before.sleepRemaining, &PlayerController::sleepRemainingChanged);
    if (any)
        Q_EMIT changed();
}

PlayerController::~PlayerController()
{
    dispose();
}

void PlayerController::dispose()
{
    _sleepTicker->stop();
    _volumeSaveTimer->stop();
    // The timers' own connections are not in this list; stopping the timers is what silences them.
    for (const auto &subscription : std::as_const(_subscriptions))
        disconnect(subscription);
    _subscriptions.clear();
}

std::optional<std::chrono::milliseconds> PlayerController::sleepRemaining() const
{
    if (!_sleepDeadline)
        return std::nullopt;
    // A tick can come after the deadline: 40 ms past it gives 0, not -40. `_onSleepTick` tests for
    // exactly 0, and -1 is what `sleepRemainingMs` gives for no timer.
    return std::max(*_sleepDeadline - _clock.now(), std::chrono::milliseconds(0));
}

qint64 PlayerController::sleepRemainingMs() const
{
    const auto remaining = sleepRemaining();
    return remaining ? remaining->count() : -1;
}

bool PlayerController::isCurrent(const Station &station) const
{
    return _current && _current->id() == station.id();
}

void PlayerController::play(const Station &station)
{
    _play(station);
}

void PlayerController::toggle()
{
    _toggle();
}

void PlayerController::setVolume(double volume)
{
    _setVolume(volume);
}

void PlayerController::toggleMute()
{
    _toggleMute();
}

QCoro::Task<void> PlayerController::_play(const Station &station)
{
    // The handler outlives this controller, so each wait may end after it is gone.
    const QPointer<PlayerController> alive(this);
    _current = station;
    // Goes up even when the same station is started again, so `currentChanged` is sent then as
    // well.
    ++_currentSerial;
    _error.reset();
    _publish();
    // Saved before the wait, so a station that cannot be reached is still the last one.
    _store.saveLastStation(station);
    co_await _handler.playStation(station);
    if (alive)
        _publish();
}

QCoro::Task<void> PlayerController::_toggle()
{
    const QPointer<PlayerController> alive(this);
    if (!_current)
        co_return;
    // Connecting counts as on, so a slow connection can be given up. Nothing is published here;
    // the stop comes back through `_onPlaybackState`.
    if (_status == PlayerStatus::playing || _status == PlayerStatus::connecting) {
        co_await _handler.stop();
        co_return;
    }
    // When the handler already holds this station it is only told to play, with no new serial and
    // no write to the store. Otherwise the full `_play` below hands it over first.
    if (_handler.station() && _handler.station()->id() == _current->id()) {
        co_await _handler.play();
        if (alive)
            _publish();
        co_return;
    }
    co_await _play(*_current);
}

QCoro::Task<void> PlayerController::_setVolume(double volume)
{
    const QPointer<PlayerController> alive(this);
    if (_handler.muted())
        co_await _handler.setMuted(false);
    co_await _handler.setVolume(volume);
    if (!alive)
        co_return;
    _publish();
    _volumeSaveTimer->start(volumeSaveDelay);
}

QCoro::Task<void> PlayerController::_toggleMute()
{
    const QPointer<PlayerController> alive(this);
    co_await _handler.setMuted(!_handler.muted());
    if (alive)
        _publish();
}

void PlayerController::setSleepTimer(std::optional<std::chrono::milliseconds> duration)
{
    _sleepTicker->stop();
    if (duration) {
        // A fixed end time rather than a count of ticks, so late ticks do not stretch the timer.
        _sleepDeadline = _clock.now() + *duration;
        _sleepTicker->start(sleepTick);
    } else {
        _sleepDeadline.reset();
    }
    _publish();
}

void PlayerController::setSleepTimer(int minutes)
{
    // 15 gives 900000 ms. 0 does not cancel: the deadline is reached at once, and the first tick
    // ends playback.
    setSleepTimer(std::optional<std::chrono::milliseconds>(std::chrono::minutes(minutes)));
}

void PlayerController::cancelSleepTimer()
{
    setSleepTimer(std::nullopt);
}

void PlayerController::_onSleepTick()
{
    // The end is noticed only on a tick. With 1500 ms armed, the tick at 1000 leaves 500 and the
    // one at 2000 finds 0.
    const auto remaining = sleepRemaining();
    if (remaining && remaining->count() == 0) {
        // Cleared and told before the fade is asked for, so the countdown is already gone from the
        // screens and no further tick starts a second fade.
        _sleepTicker->stop();
        _sleepDeadline.reset();
        _publish();
        _handler.fadeOutAndStop();
        return;
    }
    _publish();
}

void PlayerController::_onPlaybackState(const PlaybackState &state)
{
    PlayerStatus status = PlayerStatus::stopped;
    switch (state.processingState) {
    case AudioProcessingState::error:
        status = PlayerStatus::error;
        break;
    case AudioProcessingState::loading:
    case AudioProcessingState::buffering:
        status = PlayerStatus::connecting;
        break;
    case AudioProcessingState::ready:
        // A ready stream that is not playing shows as stopped, since the screens have no paused
        // state.
        status = state.playing ? PlayerStatus::playing : PlayerStatus::stopped;
        break;
    case AudioProcessingState::idle:
        status = PlayerStatus::stopped;
        break;
    }
    const std::optional<QString> error
        = state.error ? std::optional<QString>(textOf(*state.error)) : std::nullopt;
    // `_play` clears `_error`, so a new attempt that fails with the same text still differs here
    // and is told again.
    if (status == _status && error == _error)
        return;
    _status = status;
    _error = error;
    _publish();
}

void PlayerController::_onMediaItem(const std::optional<MediaItem> &item)
{
    std::optional<QString> song;
    if (item) {
        // An item without this key leaves the song absent, just as no item does, so the previous
        // title is cleared.
        const auto found = item->extras.constFind(u"song"_s);
        if (found != item->extras.constEnd())
            song = found->toString();
    }
    if (song == _song)
        return;
    _song = song;
    _publish();
}

} // namespace brizolet
