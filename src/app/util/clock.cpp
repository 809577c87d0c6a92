/*
 * Implements the clock on Qt timers and the steady clock. Timers pass the QTimer's signal on as
 * their own, and a sleep suspends its coroutine until a one-time timer resumes it, so both need a
 * running event loop on their thread.
 */
#include "util/clock.h"

#include <QTimer>

#include <coroutine>

namespace brizolet {

namespace {

class SystemTimer final : public Timer {
public:
    explicit SystemTimer(Mode mode)
    {
        _timer.setSingleShot(mode == Mode::singleShot);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, &Timer::timeout);
    }

    void start(std::chrono::milliseconds interval) override { _timer.start(interval); }
    void stop() override { _timer.stop(); }
    [[nodiscard]] bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
};

struct SleepAwaiter {
    std::chrono::milliseconds duration;

    // Suspends even for a zero duration, so the code after a sleep runs from the event loop and
    // not within the call.
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QTimer::singleShot(duration, Qt::PreciseTimer, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

} // namespace

std::chrono::milliseconds SystemClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

std::unique_ptr<Timer> SystemClock::createTimer(Timer::Mode mode)
{
    return std::make_unique<SystemTimer>(mode);
}

QCoro::Task<void> SystemClock::sleep(std::chrono::milliseconds duration)
{
    co_await SleepAwaiter { duration };
}

} // namespace brizolet
