#pragma once

#include <QObject>

namespace brizolet {

/// Tells when the computer is about to sleep and when it has woken. On Linux this is logind's
/// PrepareForSleep signal on the system bus; without that bus or that service, and on other
/// platforms, the feature is off: `available()` is false and nothing is signalled.
class SleepWatch : public QObject {
    Q_OBJECT

public:
    explicit SleepWatch(QObject *parent = nullptr);

    [[nodiscard]] bool available() const { return _available; }

Q_SIGNALS:
    /// True just before the system sleeps, false once it has woken.
    void sleepingChanged(bool sleeping);

private Q_SLOTS:
    void _onPrepareForSleep(bool sleeping);

private:
    bool _available = false;
};

} // namespace brizolet
