#include "platform/sleep_watch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {
const auto kLogin = u"org.freedesktop.login1"_s;
} // namespace

SleepWatch::SleepWatch(QObject *parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kLogin).value())
        return;
    // Matched on the service name: the same signal from any other sender is not logind's.
    _available = bus.connect(kLogin, u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s,
        u"PrepareForSleep"_s, this, SLOT(_onPrepareForSleep(bool)));
}

void SleepWatch::_onPrepareForSleep(bool sleeping)
{
    Q_EMIT sleepingChanged(sleeping);
}

} // namespace brizolet
