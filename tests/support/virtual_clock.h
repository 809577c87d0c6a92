#pragma once

#include "util/clock.h"

#include <coroutine>
#include <optional>
#include <vector>

namespace brizolet::test {

/// Time that moves only when the test says so. Timers fire and sleeps end inside advance(), in
/// the order of their deadlines, with now() set to each deadline as it fires.
class VirtualClock final : public Clock {
public:
    VirtualClock();
    ~VirtualClock() override;

    [[nodiscard]] std::chrono::milliseconds now() const override { return _now; }
    [[nodiscard]] std::unique_ptr<Timer> createTimer(Timer::Mode mode) override;
    [[nodiscard]] QCoro::Task<void> sleep(std::chrono::milliseconds duration) override;

    /// Moves time forward by `duration`, firing everything that falls due on the way.
    void advance(std::chrono::milliseconds duration);
    /// Moves time to the next deadline and fires what is due then; false when nothing waits.
    bool advanceToNext();
    /// Time until the next deadline, absent when nothing waits.
    [[nodiscard]] std::optional<std::chrono::milliseconds> untilNext() const;
    /// Armed timers and pending sleeps.
    [[nodiscard]] int pendingCount() const;

private:
    class VirtualTimer;
    struct Sleeper {
        std::chrono::milliseconds deadline;
        quint64 order;
        std::coroutine_handle<> waiting;
    };
    struct Due {
        std::chrono::milliseconds deadline;
        quint64 order;
        VirtualTimer *timer = nullptr;
        std::optional<std::size_t> sleeper;
    };

    [[nodiscard]] std::optional<Due> _next() const;
    void _fire(const Due &due);

    std::chrono::milliseconds _now { 0 };
    quint64 _order = 0;
    std::vector<VirtualTimer *> _timers;
    std::vector<Sleeper> _sleepers;
};

} // namespace brizolet::test
