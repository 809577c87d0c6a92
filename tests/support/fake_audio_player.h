#pragma once

#include "audio/audio_player.h"

#include <QList>
#include <QStringList>

#include <coroutine>
#include <memory>

namespace brizolet::test {

/// An audio player driven by the test. Loads wait until the test completes or fails them; events
/// come in the same order as from the GStreamer player (a finished load resumes its caller before
/// the state turns ready; failures reach listeners before the state turns idle).
class FakeAudioPlayer final : public AudioPlayer {
    Q_OBJECT

public:
    using AudioPlayer::AudioPlayer;

    [[nodiscard]] QCoro::Task<void> setUrl(const QString &url) override;
    void play() override;
    QCoro::Task<void> stop() override;
    QCoro::Task<void> setVolume(double volume) override;

    [[nodiscard]] bool playing() const override { return _playing; }
    [[nodiscard]] ProcessingState processingState() const override { return _state; }
    [[nodiscard]] double volume() const override { return _volume; }
    [[nodiscard]] std::optional<IcyMetadata> icyMetadata() const override { return _icy; }

    // What the test does to the player.
    void completeLoad();
    void failLoad(const QString &message = QStringLiteral("Not Found"));
    void failPlayback(const QString &message = QStringLiteral("Connection reset"));
    void endStream();
    void setBuffering(bool buffering);
    void sendTitle(const std::optional<QString> &title);

    // What the test reads.
    [[nodiscard]] bool hasPendingLoad() const { return _load != nullptr; }
    [[nodiscard]] const QStringList &loadedUrls() const { return _urls; }
    [[nodiscard]] const QList<double> &volumeHistory() const { return _volumes; }
    [[nodiscard]] int stopCount() const { return _stops; }
    [[nodiscard]] int playCount() const { return _plays; }

private:
    struct PendingLoad {
        enum class Result { pending, loaded, failed, interrupted } result = Result::pending;
        QString error;
        std::coroutine_handle<> waiting;
    };
    static void _finish(
        const std::shared_ptr<PendingLoad> &load, PendingLoad::Result result, const QString &error = {});
    void _setState(ProcessingState state);

    std::shared_ptr<PendingLoad> _load;
    ProcessingState _state = ProcessingState::idle;
    bool _playing = false;
    double _volume = 1.0;
    std::optional<IcyMetadata> _icy;
    QStringList _urls;
    QList<double> _volumes;
    int _stops = 0;
    int _plays = 0;
};

} // namespace brizolet::test
