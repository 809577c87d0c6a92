#include "platform/sleep_watch.h"

namespace brizolet {

// The Windows build does not follow sleep: a stalled stream there reconnects on its own limits.
SleepWatch::SleepWatch(QObject *parent)
    : QObject(parent)
{ }

void SleepWatch::_onPrepareForSleep(bool sleeping)
{
    Q_EMIT sleepingChanged(sleeping);
}

} // namespace brizolet
