/*
 * Plays the part of an audio player without any sound: the test decides when a load ends and which
 * events follow. setUrl() suspends on a shared PendingLoad, and completeLoad(), failLoad(), stop()
 * or a newer setUrl() settles it through _finish(), which resumes the waiting coroutine at once,
 * inside that call. State changes go through _setState(), so listeners hear of real changes only.
 */
#include "fake_audio_player.h"

#include <QTest>

#include <algorithm>

namespace brizolet::test {

namespace {
// Stores the suspended coroutine's handle in the load. The slot stays valid because setUrl() holds
// its own shared pointer to the load across the wait.
struct LoadAwaiter {
    bool ready;
    std::coroutine_handle<> *slot;
    [[nodiscard]] bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> waiting) const noexcept { *slot = waiting; }
    void await_resume() const noexcept { }
};
} // namespace

QCoro::Task<void> FakeAudioPlayer::setUrl(const QString &url)
{
    _urls.append(url);
    // The new load is in place before the old one is interrupted, because _finish() runs the older
    // caller's code straight away and that code must already see the new state.
    auto previous = std::exchange(_load, std::make_shared<PendingLoad>());
    auto load = _load;
    _setState(ProcessingState::loading);
    _finish(previous, PendingLoad::Result::interrupted);
    // A listener of the loading state may have settled this load already, for example by calling
    // stop(). Suspending then would wait for a resume that has been and gone.
    co_await LoadAwaiter { load->result != PendingLoad::Result::pending, &load->waiting };
    switch (load->result) {
    case PendingLoad::Result::loaded:
        co_return;
    case PendingLoad::Result::interrupted:
        throw AudioLoadInterrupted();
    default:
        throw AudioLoadError(load->error.toStdString());
    }
}

void FakeAudioPlayer::play()
{
    ++_plays;
    if (_playing)
        return;
    _playing = true;
    Q_EMIT playbackEventChanged();
}

QCoro::Task<void> FakeAudioPlayer::stop()
{
    ++_stops;
    // Detached first, so hasPendingLoad() is false for all code that the signals and the resumed
    // caller run.
    auto load = std::exchange(_load, nullptr);
    const bool wasPlaying = std::exchange(_playing, false);
    // _setState() emits playbackEventChanged itself. The other branch covers a player that was
    // playing while idle, so one stop gives at most one such event.
    if (_state != ProcessingState::idle)
        _setState(ProcessingState::idle);
    else if (wasPlaying)
        Q_EMIT playbackEventChanged();
    _finish(load, PendingLoad::Result::interrupted);
    co_return;
}

QCoro::Task<void> FakeAudioPlayer::setVolume(double volume)
{
    _volume = std::clamp(volume, 0.0, 1.0);
    _volumes.append(_volume);
    co_return;
}

void FakeAudioPlayer::completeLoad()
{
    // On failure this records the test failure and returns from the function, leaving the state
    // alone.
    QVERIFY2(_load, "no load is waiting");
    _finish(std::exchange(_load, nullptr), PendingLoad::Result::loaded);
    _setState(ProcessingState::ready);
}

void FakeAudioPlayer::failLoad(const QString &message)
{
    QVERIFY2(_load, "no load is waiting");
    _finish(std::exchange(_load, nullptr), PendingLoad::Result::failed, message);
    _setState(ProcessingState::idle);
}

void FakeAudioPlayer::failPlayback(const QString &message)
{
    Q_EMIT playbackError(message);
    _setState(ProcessingState::idle);
}

void FakeAudioPlayer::endStream()
{
    _setState(ProcessingState::completed);
}

void FakeAudioPlayer::setBuffering(bool buffering)
{
    _setState(buffering ? ProcessingState::buffering : ProcessingState::ready);
}

void FakeAudioPlayer::sendTitle(const std::optional<QString> &title)
{
    _icy = IcyMetadata { title };
    Q_EMIT icyMetadataChanged(_icy);
}

void FakeAudioPlayer::_finish(
    const std::shared_ptr<PendingLoad> &load, PendingLoad::Result result, const QString &error)
{
    // A load settles once; later attempts and a null load do nothing.
    if (!load || load->result != PendingLoad::Result::pending)
        return;
    load->result = result;
    load->error = error;
    // Result and error are written before this, as setUrl() reads them on resuming. The handle is
    // cleared first so that it cannot be resumed twice.
    if (auto waiting = std::exchange(load->waiting, {}))
        waiting.resume();
}

void FakeAudioPlayer::_setState(ProcessingState state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT processingStateChanged(state);
    Q_EMIT playbackEventChanged();
}

} // namespace brizolet::test
