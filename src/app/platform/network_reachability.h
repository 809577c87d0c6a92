#pragma once

#include <QObject>

namespace brizolet {

/// Whether the system reaches the internet, as the platform's network information reports it.
/// Without such a report (no backend, or on Linux no NetworkManager on the system bus) the
/// feature is off: `available()` is false, the network counts as reachable and nothing is
/// signalled.
class NetworkReachability : public QObject {
    Q_OBJECT

public:
    explicit NetworkReachability(QObject *parent = nullptr);

    [[nodiscard]] bool available() const { return _available; }
    /// True when online, and whenever the platform cannot tell.
    [[nodiscard]] bool reachable() const { return _reachable; }

Q_SIGNALS:
    void reachableChanged(bool reachable);

private:
    void _update();

    bool _available = false;
    bool _reachable = true;
};

} // namespace brizolet
