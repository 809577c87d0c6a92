/*
 * Keeps simulated time that moves only when `advance` or `advanceToNext` is called. Timers and
 * sleeping coroutines stand in two lists, each entry with a deadline and a number from one shared
 * counter. `_next` picks the earliest of both, and `_fire` moves the time to it and runs it, so
 * that equal deadlines run in the order they were armed.
 */
#include "virtual_clock.h"

#include <algorithm>
#include <functional>

namespace brizolet::test {

class VirtualClock::VirtualTimer final : public Timer {
public:
    VirtualTimer(VirtualClock &clock, Mode mode)
        : _clock(&clock)
        , _mode(mode)
    {
        _clock->_timers.push_back(this);
    }
    // _clock is null once the clock is gone, so a timer may be destroyed after it, but not
    // started.
    ~VirtualTimer() override
    {
        if (_clock)
            std::erase(_clock->_timers, this);
    }

    void start(std::chrono::milliseconds interval) override
    {
        _interval = interval;
        _deadline = _clock->_now + interval;
        // A restart takes a new number and so queues behind others with the same deadline.
        _order = ++_clock->_order;
        _active = true;
    }
    void stop() override { _active = false; }
    [[nodiscard]] bool isActive() const override { return _active; }

    VirtualClock *_clock;
    Mode _mode;
    bool _active = false;
    std::chrono::milliseconds _interval { 0 };
    std::chrono::milliseconds _deadline { 0 };
    quint64 _order = 0;
};

namespace {
struct SleepAwaiter {
    std::function<void(std::coroutine_handle<>)> enqueue;
    // Suspends even for a zero duration, so a sleeper goes on only from `_fire`.
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const { enqueue(waiting); }
    void await_resume() const noexcept { }
};
} // namespace

VirtualClock::VirtualClock() = default;

VirtualClock::~VirtualClock()
{
    for (VirtualTimer *timer : _timers)
        timer->_clock = nullptr;
}

std::unique_ptr<Timer> VirtualClock::createTimer(Timer::Mode mode)
{
    return std::make_unique<VirtualTimer>(*this, mode);
}

QCoro::Task<void> VirtualClock::sleep(std::chrono::milliseconds duration)
{
    const auto deadline = _now + duration;
    co_await SleepAwaiter { [this, deadline](std::coroutine_handle<> waiting) {
        _sleepers.push_back({ deadline, ++_order, waiting });
    } };
}

std::optional<VirtualClock::Due> VirtualClock::_next() const
{
    std::optional<Due> next;
    const auto earlier = [&next](std::chrono::milliseconds deadline, quint64 order) {
        return !next || deadline < next->deadline || (deadline == next->deadline && order < next->order);
    };
    for (VirtualTimer *timer : _timers) {
        if (timer->_active && earlier(timer->_deadline, timer->_order))
            next = Due { timer->_deadline, timer->_order, timer, std::nullopt };
    }
    for (std::size_t i = 0; i < _sleepers.size(); ++i) {
        if (earlier(_sleepers[i].deadline, _sleepers[i].order))
            next = Due { _sleepers[i].deadline, _sleepers[i].order, nullptr, i };
    }
    return next;
}

void VirtualClock::_fire(const Due &due)
{
    _now = std::max(_now, due.deadline);
    if (due.timer) {
        VirtualTimer *timer = due.timer;
        if (timer->_mode == Timer::Mode::repeating) {
            // Rearmed before the signal, so a slot can stop or restart the timer. Counting from
            // the old deadline keeps the rhythm: with interval 100 started at 0, `advance(250)`
            // fires at 100 and 200 and leaves 300 pending.
            timer->_deadline += timer->_interval;
            timer->_order = ++_order;
        } else {
            timer->_active = false;
        }
        Q_EMIT timer->timeout();
        return;
    }
    const auto waiting = _sleepers[*due.sleeper].waiting;
    // Removed before resuming, because the coroutine may sleep again at once and change the list.
    _sleepers.erase(_sleepers.begin() + std::ptrdiff_t(*due.sleeper));
    waiting.resume();
}

void VirtualClock::advance(std::chrono::milliseconds duration)
{
    const auto target = _now + duration;
    // Asked afresh each round, as a callback may arm or stop others; what it arms up to the target
    // also runs in this call.
    while (auto due = _next()) {
        if (due->deadline > target)
            break;
        _fire(*due);
    }
    _now = target;
}

bool VirtualClock::advanceToNext()
{
    const auto due = _next();
    if (!due)
        return false;
    _fire(*due);
    return true;
}

std::optional<std::chrono::milliseconds> VirtualClock::untilNext() const
{
    const auto due = _next();
    if (!due)
        return std::nullopt;
    return due->deadline - _now;
}

int VirtualClock::pendingCount() const
{
    const auto armed
        = std::count_if(_timers.begin(), _timers.end(), [](VirtualTimer *t) { return t->_active; });
    return int(armed + std::ptrdiff_t(_sleepers.size()));
}

} // namespace brizolet::test
