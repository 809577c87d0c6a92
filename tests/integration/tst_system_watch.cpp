// The two system watchers that recovery follows, against fakes on a private system bus run by the
// test: NetworkManager's state as the platform's network information reads it, and logind's
// PrepareForSleep.
#include "platform/network_reachability.h"
#include "platform/sleep_watch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QNetworkInformation>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Starts a private dbus-daemon, makes it this process's system bus, and plays both services from
// one connection named "fakes" while the watchers listen on the system bus connection. The network
// fake, once registered, stays up until cleanupTestCase; the login name is held for a single test,
// so the other one can see the bus without it. Signals arrive asynchronously, so a test polls for
// a change it expects and waits a fixed time where it expects none.
const auto kNetworkService = u"org.freedesktop.NetworkManager"_s;
const auto kNetworkPath = u"/org/freedesktop/NetworkManager"_s;
const auto kLoginService = u"org.freedesktop.login1"_s;
const auto kLoginPath = u"/org/freedesktop/login1"_s;
const auto kLoginManager = u"org.freedesktop.login1.Manager"_s;

// NetworkManager's NMState values.
constexpr uint kDisconnected = 20;
constexpr uint kConnectedLocal = 50;
constexpr uint kConnectedGlobal = 70;

} // namespace

/// NetworkManager's main object as far as the state goes. It lives on a thread of its own: the
/// reader asks for the properties with a blocking call from the test's thread.
class FakeNetworkManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")
    Q_PROPERTY(uint State READ state)
    Q_PROPERTY(uint Connectivity READ connectivity)

public:
    explicit FakeNetworkManager(QDBusConnection bus)
        : _bus(std::move(bus))
    { }

    [[nodiscard]] uint state() const { return _state.loadRelaxed(); }
    // Derived from the state so the two properties cannot disagree: state 70 gives 4, while 50 and
    // 20 give 1.
    [[nodiscard]] uint connectivity() const { return state() == kConnectedGlobal ? 4 : 1; }

    /// Changes the state and announces it as NetworkManager does.
    void setState(uint state)
    {
        // Stored before the signal goes out: connectivity() below reads it, and a reader that
        // answers the signal by asking for the property must get the new value.
        _state.storeRelaxed(state);
        QDBusMessage changed = QDBusMessage::createSignal(
            kNetworkPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
        // The arguments are the interface name, the changed values and the names of invalidated
        // properties. The service name can stand for the interface because the two strings are
        // equal here.
        changed << kNetworkService
                << QVariantMap { { u"State"_s, state }, { u"Connectivity"_s, connectivity() } }
                << QStringList {};
        _bus.send(changed);
    }

private:
    // A handle to the same connection that owns the service name, so the signals carry the sender
    // that readers expect.
    QDBusConnection _bus;
    // Atomic because the test's thread writes it while property reads come in on the service
    // thread. Relaxed order is enough, as no other data is published through it.
    QAtomicInteger<uint> _state { kDisconnected };
};

class TestSystemWatch : public QObject {
    Q_OBJECT

private:
    // Holds the bus configuration and the socket. Being declared before the daemon, it is removed
    // after the process object is gone.
    QTemporaryDir _busDir;
    QProcess _daemon;
    QString _address;
    // A pointer because the connection can be made only once the daemon has printed its address,
    // and has to be dropped before the bus goes away.
    std::unique_ptr<QDBusConnection> _service;
    QThread _serviceThread;
    std::unique_ptr<FakeNetworkManager> _network;

    // The message is the same whichever connection sends it, which lets a test vary nothing but
    // the sender.
    void sendPrepareForSleep(QDBusConnection &from, bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kLoginPath, kLoginManager, u"PrepareForSleep"_s);
        signal << sleeping;
        QVERIFY(from.send(signal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip at this point skips all the tests, so a machine without the daemon reports no
        // failures.
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QVERIFY(_busDir.isValid());
        QFile config(_busDir.filePath(u"bus.conf"_s));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // A bus of our own standing in for the system bus; nothing is activated on it.
        const QStringList lines {
            u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""_s,
            u" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"_s,
            u"<busconfig>"_s,
            u"  <type>system</type>"_s,
            u"  <listen>unix:dir=%1</listen>"_s.arg(_busDir.path()),
            u"  <auth>EXTERNAL</auth>"_s,
            u"  <policy context=\"default\">"_s,
            u"    <allow send_destination=\"*\" eavesdrop=\"true\"/>"_s,
            u"    <allow eavesdrop=\"true\"/>"_s,
            u"    <allow own=\"*\"/>"_s,
            u"  </policy>"_s,
            u"</busconfig>"_s,
        };
        config.write(lines.join(u'\n').toUtf8());
        // Closing flushes the file, which the daemon reads as soon as it starts.
        config.close();
        // The daemon picks the socket name inside the directory, so its address is known only from
        // what it prints. Without forking it stays our child process, and terminate() reaches it.
        _daemon.start(
            daemon, { u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address"_s });
        QVERIFY(_daemon.waitForReadyRead(5000));
        _address = QString::fromUtf8(_daemon.readLine()).trimmed();
        QVERIFY(!_address.isEmpty());
        // The watchers use the system bus, as in the app: point it at ours before its first use.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", _address.toUtf8());
        QVERIFY(QDBusConnection::systemBus().isConnected());
        // A second connection with its own unique bus name, so the fakes are a separate peer from
        // the watchers in this same process.
        _service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(_address, u"fakes"_s));
        QVERIFY(_service->isConnected());
        _serviceThread.start();
    }

    void cleanupTestCase()
    {
        // Null if the network test never ran. Otherwise the object leaves the bus before it is
        // deleted, so no call can be directed to it afterwards.
        if (_network) {
            _service->unregisterObject(kNetworkPath);
            _network.reset();
        }
        _serviceThread.quit();
        _serviceThread.wait();
        // Connections are reference counted: the fake's handle went with it above, and this one
        // goes before the name is dropped. The daemon stops last.
        _service.reset();
        QDBusConnection::disconnectFromBus(u"fakes"_s);
        _daemon.terminate();
        _daemon.waitForFinished(5000);
    }

    void followsNetworkManagerState()
    {
        _network = std::make_unique<FakeNetworkManager>(*_service);
        // D-Bus calls are delivered in the thread the object lives in. Left on the test's thread,
        // the fake could not answer while that thread is blocked waiting for the reply.
        _network->moveToThread(&_serviceThread);
        QVERIFY(_service->registerObject(kNetworkPath, _network.get(), QDBusConnection::ExportAllProperties));
        // The name is claimed after the object is in place, so whoever sees the service also finds
        // its properties.
        QVERIFY(_service->registerService(kNetworkService));

        NetworkReachability reachability;
        QVERIFY(reachability.available());
        // Makes sure the result comes from the backend that talks to the fake and not from another
        // one the platform offers.
        QCOMPARE(QNetworkInformation::instance()->backendName(), u"networkmanager"_s);
        QVERIFY(!reachability.reachable());
        QSignalSpy changes(&reachability, &NetworkReachability::reachableChanged);

        _network->setState(kConnectedLocal); // a network, but not the internet
        // Reachability was false and stays false at state 50, so there is no signal to wait for.
        // In all, three state changes give two signals: none for 50, true for 70, false for 20.
        QTest::qWait(300);
        QCOMPARE(changes.size(), 0);
        _network->setState(kConnectedGlobal);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QVERIFY(reachability.reachable());
        _network->setState(kDisconnected);
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
    }

    void withoutLogindSleepIsOff()
    {
        // Nobody owns the login name at this point. The signal below comes from the connection
        // that plays logind in the next test, yet it must have no effect.
        SleepWatch watch;
        QVERIFY(!watch.available());
        QSignalSpy changes(&watch, &SleepWatch::sleepingChanged);
        sendPrepareForSleep(*_service, true);
        QTest::qWait(300);
        QCOMPARE(changes.size(), 0);
    }

    void followsLogindPrepareForSleep()
    {
        QVERIFY(_service->registerService(kLoginService));
        // Releases the name even when a failed check returns early, so it never stays behind for
        // another test.
        const auto cleanup = qScopeGuard([this] { _service->unregisterService(kLoginService); });
        SleepWatch watch;
        QVERIFY(watch.available());
        QSignalSpy changes(&watch, &SleepWatch::sleepingChanged);

        // The same signal from a sender that is not logind is not believed.
        QDBusConnection stranger = QDBusConnection::connectToBus(_address, u"stranger"_s);
        sendPrepareForSleep(stranger, true);
        QTest::qWait(300);
        QCOMPARE(changes.size(), 0);
        QDBusConnection::disconnectFromBus(u"stranger"_s);

        sendPrepareForSleep(*_service, true);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        sendPrepareForSleep(*_service, false);
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
    }
};

// No window system is needed, but the core application's event loop is, since it delivers the
// D-Bus signals.
QTEST_GUILESS_MAIN(TestSystemWatch)
#include "tst_system_watch.moc"
