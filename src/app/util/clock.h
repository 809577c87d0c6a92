#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace brizolet {

/// A timer driven by a Clock, so that code with timers runs in virtual time under test.
class Timer : public QObject {
    Q_OBJECT

public:
    enum class Mode { singleShot, repeating };

    using QObject::QObject;

    /// Starts the timer, or starts it over when it runs.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

/// The source of time and timers: the system's in the app, a virtual one in tests.
class Clock {
public:
    virtual ~Clock() = default;

    /// Monotonic time since an arbitrary origin; only differences mean something.
    [[nodiscard]] virtual std::chrono::milliseconds now() const = 0;
    [[nodiscard]] virtual std::unique_ptr<Timer> createTimer(Timer::Mode mode) = 0;
    /// Completes once the duration has passed. Cannot be cancelled.
    [[nodiscard]] virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration) = 0;
};

/// Real time, on the event loop of the calling thread. A QObject so that start-up can give it
/// an owner for the run.
class SystemClock final : public QObject, public Clock {
    Q_OBJECT

public:
    using QObject::QObject;

    [[nodiscard]] std::chrono::milliseconds now() const override;
    [[nodiscard]] std::unique_ptr<Timer> createTimer(Timer::Mode mode) override;
    [[nodiscard]] QCoro::Task<void> sleep(std::chrono::milliseconds duration) override;
};

} // namespace brizolet
