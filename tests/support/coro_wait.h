#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace brizolet::test {

/// What a coroutine ended with: its value or the exception it threw.
template<typename T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;

    [[nodiscard]] bool ok() const { return !error; }
    /// The thrown exception's what(), empty when the coroutine succeeded.
    [[nodiscard]] QString errorText() const
    {
        if (!error)
            return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("(not a std::exception)");
        }
    }
    /// True when the exception is of type E.
    template<typename E> [[nodiscard]] bool threw() const
    {
        if (!error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const E &) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

template<> struct Outcome<void> : Outcome<bool> { };

/// Runs the event loop until the task ends. Unlike QCoro::waitFor, a thrown exception ends the
/// wait too and is handed back instead of leaving the loop running for ever.
template<typename T> Outcome<T> wait(QCoro::Task<T> &&task)
{
    auto catching = [](QCoro::Task<T> inner) -> QCoro::Task<Outcome<T>> {
        Outcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                outcome.value = true;
            } else {
                outcome.value = co_await inner;
            }
        } catch (...) {
            outcome.error = std::current_exception();
        }
        co_return outcome;
    };
    return QCoro::waitFor(catching(std::move(task)));
}

} // namespace brizolet::test
