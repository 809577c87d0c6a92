/*
 * Keeps one chosen station playing through an AudioPlayer and publishes the outcome as a playback
 * state and a media item. Playing, retrying, the network's return and waking from sleep all go
 * through _start(), which loads the stream and then plays it; stopping and fading out end in
 * _halt(). Failures reported by the player, failed loads and streams that end meet in
 * _onPlaybackError(), which schedules another _start() or gives up. _wantsToPlay ties these
 * together: once it is false, late errors are ignored and a load that completes does not start
 * playing. _start() reads _station unchecked, so a station must have been chosen first.
 */
#include "audio/radio_audio_handler.h"

#include "util/greek_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace brizolet {

namespace {

// 20 steps of 400 ms make a full fade last 8 seconds.
constexpr int kFadeSteps = 20;
constexpr auto kFadeStep = 400ms;

MediaControl stopControl()
{
    return { MediaAction::pause, MediaIcon::stop };
}

MediaControl playControl()
{
    return { MediaAction::play, MediaIcon::play };
}

} // namespace

RadioAudioHandler::RadioAudioHandler(
    std::unique_ptr<AudioPlayer> player, Clock &clock, Artwork artwork, QObject *parent)
    : QObject(parent)
    , _player(std::move(player))
    , _clock(clock)
    , _artwork(std::move(artwork))
    , _retryTimer(clock.createTimer(Timer::Mode::singleShot))
{
    connect(_player.get(), &AudioPlayer::playbackEventChanged, this, [this] { _broadcastState(); });
    connect(_player.get(), &AudioPlayer::playbackError, this, [this] { _onPlaybackError(); });
    connect(_player.get(), &AudioPlayer::icyMetadataChanged, this, &RadioAudioHandler::_onIcyMetadata);
    connect(
        _player.get(), &AudioPlayer::processingStateChanged, this, &RadioAudioHandler::_onProcessingState);
    // QCoro tasks begin running when called and continue after the returned task is dropped, so
    // nothing has to await the retry.
    connect(_retryTimer.get(), &Timer::timeout, this, [this] { _start(); });
}

RadioAudioHandler::~RadioAudioHandler()
{
    // The player's last signals must not reach a handler that is half gone.
    disconnect(_player.get(), nullptr, this, nullptr);
}

QCoro::Task<void> RadioAudioHandler::playStation(const Station &station)
{
    // The station is copied, and the parameter last read, before the first co_await: the caller's
    // reference may be gone once the coroutine suspends.
    _station = station;
    _artUri = _artUriFor(station);
    _setMediaItem(std::nullopt);
    _retryCount = 0;
    if (_muted)
        co_await setMuted(false);
    co_await _start();
}

QCoro::Task<void> RadioAudioHandler::play()
{
    if (!_station)
        co_return;
    _retryCount = 0;
    if (_muted)
        co_await setMuted(false);
    co_await _start();
}

QCoro::Task<void> RadioAudioHandler::stop()
{
    co_await _halt();
}

// Each step scales the level found at the start, so from 0.8 the first step sets 0.76 and the
// twentieth 0. The loop ends early when the player is no longer playing. The old level returns
// only after _halt(), so it is not heard as a jump and the next start is not silent.
QCoro::Task<void> RadioAudioHandler::fadeOutAndStop()
{
    const QPointer<RadioAudioHandler> alive(this);
    const double level = _player->volume();
    for (int step = 1; step <= kFadeSteps; ++step) {
        if (!_player->playing())
            break;
        co_await _clock.sleep(kFadeStep);
        if (!alive)
            co_return;
        co_await _player->setVolume((1.0 - double(step) / kFadeSteps) * level);
    }
    co_await _halt();
    co_await _player->setVolume(level);
}

// While muted the new level is only remembered; setMuted(false) applies it later.
QCoro::Task<void> RadioAudioHandler::setVolume(double volume)
{
    _volume = std::clamp(volume, 0.0, 1.0);
    if (!_muted)
        co_await _player->setVolume(_volume);
}

QCoro::Task<void> RadioAudioHandler::setMuted(bool muted)
{
    _muted = muted;
    co_await _player->setVolume(muted ? 0.0 : _volume);
}

void RadioAudioHandler::setNetworkReachable(bool reachable)
{
    const bool cameBack = reachable && !_networkReachable;
    _networkReachable = reachable;
    // Only a station given up while the network was away restarts here; one that failed with the
    // network up stays in error. The flag is consumed only on the change from unreachable to
    // reachable.
    if (cameBack && std::exchange(_gaveUpOffline, false) && _station && _error) {
        _retryCount = 0;
        _start();
    }
}

void RadioAudioHandler::setSystemSleeping(bool sleeping)
{
    if (sleeping) {
        // Remembered separately because retries that run out before the wake-up clear
        // _wantsToPlay. _halt() clears this too, so a stop in between still holds.
        _restartOnWake = _wantsToPlay;
        return;
    }
    // The old connection is most likely dead without knowing it yet.
    if (std::exchange(_restartOnWake, false) || _wantsToPlay) {
        _retryCount = 0;
        _start();
    }
}

QCoro::Task<void> RadioAudioHandler::_start()
{
    _retryTimer->stop();
    _gaveUpOffline = false;
    _wantsToPlay = true;
    // An error outranks loading in _broadcastState(), so it has to go before the broadcast.
    _error.reset();
    _broadcastState(true);
    const QString url = _station->streamUrl();
    try {
        co_await _player->setUrl(url);
    } catch (const AudioLoadInterrupted &) {
        // A newer load or a stop took over.
        co_return;
    } catch (const std::exception &) {
        _onPlaybackError();
        co_return;
    }
    // The listener may have stopped while the load was suspended.
    if (!_wantsToPlay)
        co_return;
    // Kept set through the load so that the player's own states still show as loading; cleared now
    // so that they come through.
    _reconnecting = false;
    _player->play();
}

QCoro::Task<void> RadioAudioHandler::_halt()
{
    _retryTimer->stop();
    // Cleared before the player stops, so that signals caused by stopping cannot schedule a retry.
    _wantsToPlay = false;
    _reconnecting = false;
    _gaveUpOffline = false;
    _restartOnWake = false;
    co_await _player->stop();
    _setMediaItem(std::nullopt);
    _broadcastState();
}

void RadioAudioHandler::_onPlaybackError()
{
    if (!_wantsToPlay)
        return;
    if (_retryCount >= maxRetries) {
        _wantsToPlay = false;
        _reconnecting = false;
        _error = PlaybackError::stationUnreachable;
        _gaveUpOffline = !_networkReachable;
        _player->stop();
        _broadcastState();
        return;
    }
    ++_retryCount;
    _reconnecting = true;
    _broadcastState(true);
    _retryTimer->stop();
    // The wait doubles with each failure in a row: 2 s after the first, 4 s after the second.
    _retryTimer->start(std::chrono::seconds(1 << _retryCount));
}

void RadioAudioHandler::_onProcessingState(ProcessingState state)
{
    if (_lastProcessingState == state)
        return;
    _lastProcessingState = state;
    // Reaching ready makes the retry limit count consecutive failures, not failures over the whole
    // session.
    if (state == ProcessingState::ready)
        _retryCount = 0;
    else if (state == ProcessingState::completed && _wantsToPlay)
        _onPlaybackError(); // a live stream that ends has failed
}

void RadioAudioHandler::_onIcyMetadata(const std::optional<IcyMetadata> &metadata)
{
    // The outer optional tells "nothing received yet" from "received, but empty", so a first empty
    // report is still handled.
    if (_lastIcy && *_lastIcy == metadata)
        return;
    _lastIcy = metadata;
    std::optional<QString> title;
    if (metadata && metadata->title)
        title = metadata->title->trimmed();
    if (!isMeaningfulTitle(title))
        title.reset();
    _setMediaItem(title);
}

// Rejects titles under two characters, those made only of separators and digits such as "12 - 34",
// and those that begin with the station's name. "7 Seconds" passes the first two tests.
bool RadioAudioHandler::isMeaningfulTitle(const std::optional<QString> &title) const
{
    static const QRegularExpression separatorsAndDigits(u"^[\\s\\-_.|0-9]*$"_s);
    if (!title || title->size() < 2)
        return false;
    if (separatorsAndDigits.match(*title).hasMatch())
        return false;
    // Folded the Greek way: a name sent in capitals ends in Σ where the station's own ends in ς.
    if (_station && greekFold(*title).startsWith(greekFold(_station->name())))
        return false;
    return true;
}

// An error wins over loading, and loading over the player's own state. The parameter serves
// callers whose player does not yet report a load, as at the start of _start() or while a retry
// waits.
void RadioAudioHandler::_broadcastState(bool loading)
{
    AudioProcessingState state = AudioProcessingState::idle;
    if (_error) {
        state = AudioProcessingState::error;
    } else if (loading || _reconnecting) {
        state = AudioProcessingState::loading;
    } else {
        switch (_player->processingState()) {
        case ProcessingState::loading:
            state = AudioProcessingState::loading;
            break;
        case ProcessingState::buffering:
            state = AudioProcessingState::buffering;
            break;
        case ProcessingState::ready:
            state = AudioProcessingState::ready;
            break;
        case ProcessingState::idle:
        case ProcessingState::completed:
            state = AudioProcessingState::idle;
            break;
        }
    }
    // Loading and buffering count as playing, so the button offers stop while the listener waits.
    const bool playing = (_player->playing() && _wantsToPlay) || state == AudioProcessingState::loading
        || state == AudioProcessingState::buffering;

    _playbackState = PlaybackState {
        .processingState = state,
        .playing = playing,
        .controls = { playing ? stopControl() : playControl() },
        .systemActions = { MediaAction::stop },
        .compactActionIndices = { 0 },
        .error = _error,
    };
    Q_EMIT playbackStateChanged(_playbackState);
}

// With a song, the song is the title and the station's name the artist; without one, the station's
// name is the title and its subtitle the artist.
void RadioAudioHandler::_setMediaItem(const std::optional<QString> &song)
{
    if (!_station)
        return;
    QVariantMap extras { { u"stationId"_s, _station->id() } };
    if (song)
        extras.insert(u"song"_s, *song);
    _mediaItem = MediaItem {
        .id = _station->streamUrl(),
        .title = song.value_or(_station->name()),
        .artist = song ? _station->name() : _station->subtitle(),
        .artUri = _artUri,
        .playable = true,
        .live = true,
        .extras = extras,
    };
    Q_EMIT mediaItemChanged(_mediaItem);
}

// A bundled logo wins over a logo URL. It is copied to a real file under the cache directory, so
// that the result is a file URL; a copy already there is used as it is.
std::optional<QUrl> RadioAudioHandler::_artUriFor(const Station &station) const
{
    if (!station.logoAsset()) {
        if (!station.logoUrl())
            return std::nullopt;
        const QUrl url(*station.logoUrl(), QUrl::StrictMode);
        return url.isValid() ? std::optional(url) : std::nullopt;
    }
    // Any failure here only costs the artwork.
    const QString fileName = station.logoAsset()->split(u'/').constLast();
    // An empty name, "." or ".." would point at a directory instead of a file inside "art".
    if (_artwork.cacheDir.isEmpty() || fileName.isEmpty() || fileName == u"."_s || fileName == u".."_s)
        return std::nullopt;
    const QString target = _artwork.cacheDir + u"/art/"_s + fileName;
    if (!QFileInfo::exists(target)) {
        QFile asset(_artwork.assetRoot + *station.logoAsset());
        if (!asset.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = asset.readAll();
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return std::nullopt;
        // Written under a temporary name and renamed, so a crash leaves no half file behind.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return std::nullopt;
    }
    return QUrl::fromLocalFile(target);
}

} // namespace brizolet
