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

QString playerStatusName(PlayerStatus status)
{
    switch (status) {
    case PlayerStatus::stopped:
        return u"stopped"_s;
    case PlayerStatus::connecting:
        return u"connecting"_s;
    case PlayerStatus::playing:
        return u"playing"_s;
    case PlayerStatus::error:
        return u"error"_s;
    }
    return {};
}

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
    connect(_volumeSaveTimer.get(), &Timer::timeout, this, [this] { _store.setVolume(_handler.volume()); });

    _handler.setVolume(_store.volume());

    _subscriptions.append(connect(
        &_handler, &RadioAudioHandler::playbackStateChanged, this, &PlayerController::_onPlaybackState));
    _onPlaybackState(_handler.playbackState());
    _subscriptions.append(
        connect(&_handler, &RadioAudioHandler::mediaItemChanged, this, &PlayerController::_onMediaItem));
    _onMediaItem(_handler.mediaItem());
}

PlayerController::~PlayerController()
{
    dispose();
}

void PlayerController::dispose()
{
    _sleepTicker->stop();
    _volumeSaveTimer->stop();
    for (const auto &subscription : std::as_const(_subscriptions))
        disconnect(subscription);
    _subscriptions.clear();
}

std::optional<std::chrono::milliseconds> PlayerController::sleepRemaining() const
{
    if (!_sleepDeadline)
        return std::nullopt;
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
    _error.reset();
    Q_EMIT changed();
    _store.saveLastStation(station);
    co_await _handler.playStation(station);
    if (alive)
        Q_EMIT changed();
}

QCoro::Task<void> PlayerController::_toggle()
{
    const QPointer<PlayerController> alive(this);
    if (!_current)
        co_return;
    if (_status == PlayerStatus::playing || _status == PlayerStatus::connecting) {
        co_await _handler.stop();
        co_return;
    }
    if (_handler.station() && _handler.station()->id() == _current->id()) {
        co_await _handler.play();
        if (alive)
            Q_EMIT changed();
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
    Q_EMIT changed();
    _volumeSaveTimer->start(volumeSaveDelay);
}

QCoro::Task<void> PlayerController::_toggleMute()
{
    const QPointer<PlayerController> alive(this);
    co_await _handler.setMuted(!_handler.muted());
    if (alive)
        Q_EMIT changed();
}

void PlayerController::setSleepTimer(std::optional<std::chrono::milliseconds> duration)
{
    _sleepTicker->stop();
    if (duration) {
        _sleepDeadline = _clock.now() + *duration;
        _sleepTicker->start(sleepTick);
    } else {
        _sleepDeadline.reset();
    }
    Q_EMIT changed();
}

void PlayerController::setSleepTimer(int minutes)
{
    setSleepTimer(std::optional<std::chrono::milliseconds>(std::chrono::minutes(minutes)));
}

void PlayerController::cancelSleepTimer()
{
    setSleepTimer(std::nullopt);
}

void PlayerController::_onSleepTick()
{
    const auto remaining = sleepRemaining();
    if (remaining && remaining->count() == 0) {
        _sleepTicker->stop();
        _sleepDeadline.reset();
        Q_EMIT changed();
        _handler.fadeOutAndStop();
        return;
    }
    Q_EMIT changed();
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
        status = state.playing ? PlayerStatus::playing : PlayerStatus::stopped;
        break;
    case AudioProcessingState::idle:
        status = PlayerStatus::stopped;
        break;
    }
    const std::optional<QString> error
        = state.error ? std::optional<QString>(textOf(*state.error)) : std::nullopt;
    if (status == _status && error == _error)
        return;
    _status = status;
    _error = error;
    Q_EMIT changed();
}

void PlayerController::_onMediaItem(const std::optional<MediaItem> &item)
{
    std::optional<QString> song;
    if (item) {
        const auto found = item->extras.constFind(u"song"_s);
        if (found != item->extras.constEnd())
            song = found->toString();
    }
    if (song == _song)
        return;
    _song = song;
    Q_EMIT changed();
}

} // namespace brizolet
