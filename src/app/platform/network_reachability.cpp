#include "platform/network_reachability.h"

#include <QNetworkInformation>

namespace brizolet {

NetworkReachability::NetworkReachability(QObject *parent)
    : QObject(parent)
{
    // NetworkManager knows when the internet, not just a link, is there; other backends serve
    // where it is missing. Loaded once per process; a failed load is tried again by the next watcher.
    if (!QNetworkInformation::loadBackendByName(u"networkmanager")
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information)
        return;
    _available = true;
    connect(information, &QNetworkInformation::reachabilityChanged, this, &NetworkReachability::_update);
    _update();
}

void NetworkReachability::_update()
{
    const QNetworkInformation *information = QNetworkInformation::instance();
    // Only a definite "not online" counts: an unknown state must not hold anything back.
    const auto reachability
        = information ? information->reachability() : QNetworkInformation::Reachability::Unknown;
    const bool reachable = reachability == QNetworkInformation::Reachability::Online
        || reachability == QNetworkInformation::Reachability::Unknown;
    if (reachable == _reachable)
        return;
    _reachable = reachable;
    Q_EMIT reachableChanged(reachable);
}

} // namespace brizolet
