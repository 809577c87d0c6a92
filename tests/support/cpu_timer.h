#pragma once

#include <QtGlobal>

#include <ctime>

namespace brizolet::test {

/// CPU time of the calling thread since construction: unlike wall time, it does not grow when
/// other processes load the machine.
class CpuTimer {
public:
    CpuTimer()
        : _start(now())
    { }

    [[nodiscard]] qint64 elapsedMs() const { return (now() - _start) / 1000000; }

private:
    static qint64 now()
    {
        timespec time {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    }

    qint64 _start;
};

} // namespace brizolet::test
