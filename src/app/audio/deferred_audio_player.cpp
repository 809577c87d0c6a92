/*
 * Stands in for an audio player that is built on the first setUrl. Until then the calls only
 * change a remembered play flag and volume; the load hands both over, and later calls go to the
 * built player. No method here is itself a coroutine: each returns the inner player's task or a
 * small one made above.
 */
#include "audio/deferred_audio_player.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace brizolet {

namespace {

QCoro::Task<void> failedLoad(std::string message)
{
    throw AudioLoadError(message);
    // Never reached, but it makes this a coroutine, so the throw is kept in the task and surfaces
    // when the caller awaits it.
    co_return;
}

QCoro::Task<void> done()
{
    co_return;
}

} // namespace

DeferredAudioPlayer::DeferredAudioPlayer(Factory makePlayer, QObject *parent)
    : AudioPlayer(parent)
    , _makePlayer(std::move(makePlayer))
{ }

QCoro::Task<void> DeferredAudioPlayer::setUrl(const QString &url)
{
    if (!_player) {
        try {
            // If this throws, _player stays null and the remembered values stay intact for the
            // next setUrl.
            _player = _makePlayer();
        } catch (const std::runtime_error &error) {
            return failedLoad(error.what());
        }
        // Handed over before the signals are joined: listeners already know this state.
        _player->setVolume(_volume);
        if (_playing)
            _player->play();
        connect(_player.get(), &AudioPlayer::playbackEventChanged, this, &AudioPlayer::playbackEventChanged);
        connect(_player.get(), &AudioPlayer::playbackError, this, &AudioPlayer::playbackError);
        connect(
            _player.get(), &AudioPlayer::processingStateChanged, this, &AudioPlayer::processingStateChanged);
        connect(_player.get(), &AudioPlayer::icyMetadataChanged, this, &AudioPlayer::icyMetadataChanged);
    }
    return _player->setUrl(url);
}

void DeferredAudioPlayer::play()
{
    if (_player) {
        _player->play();
        return;
    }
    // exchange yields the old value, so a repeated play() emits nothing.
    if (std::exchange(_playing, true))
        return;
    Q_EMIT playbackEventChanged();
}

QCoro::Task<void> DeferredAudioPlayer::stop()
{
    if (_player)
        return _player->stop();
    if (std::exchange(_playing, false))
        Q_EMIT playbackEventChanged();
    return done();
}

QCoro::Task<void> DeferredAudioPlayer::setVolume(double volume)
{
    if (_player)
        return _player->setVolume(volume);
    // Out-of-range values are clamped before they are kept: 1.7 is stored as 1.0.
    _volume = std::clamp(volume, 0.0, 1.0);
    return done();
}

bool DeferredAudioPlayer::playing() const
{
    // _playing is no longer updated once _player exists, so it must not be read then.
    return _player ? _player->playing() : _playing;
}

ProcessingState DeferredAudioPlayer::processingState() const
{
    return _player ? _player->processingState() : ProcessingState::idle;
}

double DeferredAudioPlayer::volume() const
{
    return _player ? _player->volume() : _volume;
}

std::optional<IcyMetadata> DeferredAudioPlayer::icyMetadata() const
{
    return _player ? _player->icyMetadata() : std::nullopt;
}

} // namespace brizolet
