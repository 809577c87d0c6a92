#include "single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

using namespace Qt::StringLiterals;

namespace brizolet::host {

namespace {

// How long a later start waits for the first one to answer; a first one that hangs must not
// keep it waiting for long.
constexpr int activateTimeoutMs = 5000;

} // namespace

SingleInstance::SingleInstance(QString desktopId)
    : _name(std::move(desktopId))
    , _path(u'/' + QString(_name).replace(u'.', u'/').replace(u'-', u'_'))
{ }

SingleInstance::Role SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return Role::alone;
    if (!bus.registerObject(_path, this, QDBusConnection::ExportAllSlots))
        return Role::alone;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        _name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Role::first;
    bus.unregisterObject(_path);
    if (!reply.isValid())
        return Role::alone;

    // Someone holds the name: ask it to come to the front, with the launcher's activation token
    // so that the desktop lets it.
    QVariantMap platformData;
    for (const char *variable : { "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID" }) {
        const QString token = qEnvironmentVariable(variable);
        if (!token.isEmpty()) {
            platformData.insert(u"activation-token"_s, token);
            platformData.insert(u"desktop-startup-id"_s, token);
            break;
        }
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(_name, _path, u"org.freedesktop.Application"_s, u"Activate"_s);
    call << platformData;
    const QDBusMessage answer = bus.call(call, QDBus::Block, activateTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage ? Role::handedOver : Role::alone;
}

void SingleInstance::Activate(const QVariantMap &)
{
    _activate();
}

void SingleInstance::Open(const QStringList &, const QVariantMap &)
{
    // The program opens no files; being asked to is being asked to show.
    _activate();
}

void SingleInstance::ActivateAction(const QString &, const QVariantList &, const QVariantMap &)
{
    _activate();
}

void SingleInstance::_activate()
{
    if (onActivate)
        onActivate();
}

} // namespace brizolet::host
