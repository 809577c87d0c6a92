#pragma once

#include "audio/audio_player.h"

#include <functional>
#include <memory>

namespace brizolet {

/// The player the program builds at start: cheap, and with nothing of the audio engine until its
/// first stream is loaded. That load makes the engine's player, hands it the volume and the play
/// request given before, and from then on every call and signal passes straight through, so the
/// engine's player decides everything else (interrupted loads included).
class DeferredAudioPlayer final : public AudioPlayer {
    Q_OBJECT

public:
    /// Makes the engine's player, waiting for the engine if need be; throws std::runtime_error
    /// when the engine cannot start.
    using Factory = std::function<std::unique_ptr<AudioPlayer>()>;

    explicit DeferredAudioPlayer(Factory makePlayer, QObject *parent = nullptr);

    /// Throws AudioLoadError, as a load does, when the engine cannot start; tries again next time.
    [[nodiscard]] QCoro::Task<void> setUrl(const QString &url) override;
    void play() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> setVolume(double volume) override;

    [[nodiscard]] bool playing() const override;
    [[nodiscard]] ProcessingState processingState() const override;
    [[nodiscard]] double volume() const override;
    [[nodiscard]] std::optional<IcyMetadata> icyMetadata() const override;

private:
    Factory _makePlayer;
    std::unique_ptr<AudioPlayer> _player;
    // What the player was told before the engine's player existed.
    bool _playing = false;
    double _volume = 1.0;
};

} // namespace brizolet
