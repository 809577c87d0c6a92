// The real `brizolet` program on a private X server (Xvfb) and a private session bus, watched from
// outside through the X protocol: where its window appears and how large, that it is mapped only
// once the application can draw into it, that its title bar follows a fake desktop portal, and the
// exit codes.

#include "child_process.h"
#include "x11_window_watch.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using brizolet::test::readLine;
using brizolet::test::startChild;
using brizolet::test::startPrivateX;
using brizolet::test::stop;
using namespace std::chrono_literals;

namespace {

using SettingsMap = QMap<QString, QVariantMap>;

const QString appearance = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;
constexpr int startTimeoutMs = 60000;

/// The desktop portal's Settings interface with one setting, the colour scheme; absent when
/// `colorScheme` is empty. Read wraps the value in an extra variant, as the real portal does.
class FakePortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version CONSTANT)

public:
    std::optional<uint> colorScheme;

    [[nodiscard]] uint version() const { return 2; }

    /// Changes the setting and announces it on `bus`, as the portal's SettingChanged signal.
    void change(uint scheme, const QDBusConnection &bus)
    {
        colorScheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(
            u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
        signal << appearance << colorSchemeKey << QVariant::fromValue(QDBusVariant(scheme));
        bus.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &settingsNamespace, const QString &key)
    {
        return QDBusVariant(QVariant::fromValue(ReadOne(settingsNamespace, key)));
    }

    QDBusVariant ReadOne(const QString &settingsNamespace, const QString &key)
    {
        if (settingsNamespace != appearance || key != colorSchemeKey || !colorScheme) {
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
            return {};
        }
        return QDBusVariant(*colorScheme);
    }

    SettingsMap ReadAll(const QStringList &namespaces)
    {
        SettingsMap all;
        if (colorScheme && (namespaces.isEmpty() || namespaces.contains(appearance)))
            all[appearance][colorSchemeKey] = *colorScheme;
        return all;
    }
};

struct Geometry {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    QString title;
};

} // namespace

class TestHost : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QProcess _xserver;
    QProcess _bus;
    QString _display;
    QString _busAddress;
    std::unique_ptr<brizolet::x11::WindowWatch> _watch;
    std::unique_ptr<QSocketNotifier> _watchNotifier;
    std::unique_ptr<FakePortalSettings> _portal;
    std::optional<QDBusConnection> _portalConnection;
    bool _portalRegistered = false;
    int _runs = 0;

    // Starts the program with a fresh preferences folder and `extra` added to its environment.
    std::unique_ptr<QProcess> launch(
        const QStringList &extra = {}, const QString &display = {}, const QStringList &arguments = {})
    {
        const QString run = _dir.filePath(u"run%1"_s.arg(++_runs));
        QDir().mkpath(run + u"/config"_s);
        QDir().mkpath(run + u"/cache"_s);
        QDir().mkpath(run + u"/runtime"_s);
        QFile::setPermissions(
            run + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : { u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s,
                 u"QT_ENABLE_HIGHDPI_SCALING"_s, u"WAYLAND_DISPLAY"_s })
            env.remove(name);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // Mesa's software OpenGL unloads itself at exit and leaves blocks behind that LeakSanitizer
        // can no longer attribute; Qt Quick's own software renderer keeps the leak check meaningful.
        // bench/startup/run covers the default renderer.
        env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        env.insert(u"DISPLAY"_s, display.isEmpty() ? _display : display);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, _busAddress);
        env.insert(u"XDG_CONFIG_HOME"_s, run + u"/config"_s);
        env.insert(u"XDG_CACHE_HOME"_s, run + u"/cache"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, run + u"/runtime"_s);
        // libxkbcommon-x11 hands strndup() a bounded buffer without a terminator, which strict string
        // checks take for an overflow; the X11 platform cannot start under them.
        if (env.contains(u"ASAN_OPTIONS"_s)) {
            QString options = env.value(u"ASAN_OPTIONS"_s);
            options.replace(QRegularExpression(u"(^|:)strict_string_checks=[^:]*"_s), QString());
            // The exit code is what this test reads; the X11 platform, the scene graph and the
            // image cache keep allocations to the end that leak checking cannot attribute, so leaks
            // are left to the in-process tests, which run the same start-up.
            options.replace(QRegularExpression(u"(^|:)detect_leaks=[^:]*"_s), QString());
            options += u":detect_leaks=0"_s;
            env.insert(u"ASAN_OPTIONS"_s, options);
        }
        for (const QString &entry : extra)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(*process, QString::fromUtf8(BRIZOLET_HOST_PATH), arguments);
        return process;
    }

    // The program's main window once it has drawn its first frame.
    const brizolet::x11::WatchedWindow *shownWindow(const QProcess &process)
    {
        const auto pid = std::uint32_t(process.processId());
        const brizolet::x11::WatchedWindow *window = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                _watch->poll();
                window = _watch->mappedWindowOf(pid);
                return (window && window->firstContentFrame) || process.state() == QProcess::NotRunning;
            },
            startTimeoutMs);
        return shown && window && window->firstContentFrame ? window : nullptr;
    }

    // Runs xprop on our display; its output, or nothing when it failed.
    std::optional<QString> xprop(const QStringList &arguments)
    {
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, _display);
        xprop.setProcessEnvironment(env);
        xprop.start(u"xprop"_s, arguments);
        if (!xprop.waitForFinished(10000) || xprop.exitStatus() != QProcess::NormalExit
            || xprop.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(xprop.readAllStandardOutput());
    }

    Geometry geometryOf(xcb_window_t window)
    {
        QProcess xwininfo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, _display);
        xwininfo.setProcessEnvironment(env);
        xwininfo.start(u"xwininfo"_s, { u"-id"_s, QString::number(window) });
        xwininfo.waitForFinished(10000);
        const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
        const auto number = [&out](const QString &label) {
            const auto match = QRegularExpression(label + u":\\s+(-?\\d+)"_s).match(out);
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        const auto title = QRegularExpression(u"Window id: \\S+ \"(.*)\""_s).match(out);
        return { number(u"Absolute upper-left X"_s), number(u"Absolute upper-left Y"_s), number(u"Width"_s),
            number(u"Height"_s), title.captured(1) };
    }

    // Closes the window as a window manager would and returns the exit code.
    int closeAndWait(QProcess &process, xcb_window_t window)
    {
        _watch->requestClose(window);
        if (!process.waitForFinished(30000)) {
            stop(process);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    void setPortal(bool present)
    {
        if (present == _portalRegistered)
            return;
        _portalRegistered = present;
        if (present)
            _portalConnection->registerService(u"org.freedesktop.portal.Desktop"_s);
        else
            _portalConnection->unregisterService(u"org.freedesktop.portal.Desktop"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _display = startPrivateX(_xserver, u"1600x1500x24"_s);
        QVERIFY2(!_display.isEmpty(), "Xvfb did not start");

        // A bus of our own with no activatable services: the only portal is the fake one.
        const QString config = _dir.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
                   "eavesdrop=\"true\"/>\n"
                   "<allow own=\"*\"/></policy>\n"
                   "</busconfig>\n"_s.arg(_dir.path())
                       .toUtf8());
        file.close();
        startChild(
            _bus, u"dbus-daemon"_s, { u"--nofork"_s, u"--print-address=1"_s, u"--config-file="_s + config });
        _busAddress = readLine(_bus);
        QVERIFY2(!_busAddress.isEmpty(), "dbus-daemon did not start");

        qDBusRegisterMetaType<SettingsMap>();
        _portalConnection = QDBusConnection::connectToBus(_busAddress, u"fake-portal"_s);
        QVERIFY(_portalConnection->isConnected());
        _portal = std::make_unique<FakePortalSettings>();
        QVERIFY(_portalConnection->registerObject(u"/org/freedesktop/portal/desktop"_s, _portal.get(),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));

        _watch = std::make_unique<brizolet::x11::WindowWatch>(qPrintable(_display));
        QVERIFY2(_watch->ok(), "no X connection with the DAMAGE extension");
        // Events are handled the moment they arrive, so the first frame is seen as it was drawn.
        _watchNotifier = std::make_unique<QSocketNotifier>(_watch->fileDescriptor(), QSocketNotifier::Read);
        connect(_watchNotifier.get(), &QSocketNotifier::activated, this, [this] { _watch->poll(); });
    }

    void cleanupTestCase()
    {
        _watchNotifier.reset();
        _watch.reset();
        if (_portalConnection)
            QDBusConnection::disconnectFromBus(u"fake-portal"_s);
        stop(_bus);
        stop(_xserver);
    }

    void windowAtItsPlaceAndSize_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<int>("xftDpi"); // the desktop's font resolution; 0: none
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("scale 1") << QStringList() << 0 << QStringList() << QRect(200, 60, 460, 860);
        QTest::newRow("QT_SCALE_FACTOR 1.5")
            << QStringList { u"QT_SCALE_FACTOR=1.5"_s } << 0 << QStringList() << QRect(300, 90, 690, 1290);
        QTest::newRow("screen at 144 dpi")
            << QStringList() << 144 << QStringList() << QRect(300, 90, 690, 1290);
        QTest::newRow("Qt's own options are left to Qt")
            << QStringList() << 0 << QStringList { u"-platform"_s, u"xcb"_s } << QRect(200, 60, 460, 860);
    }

    void windowAtItsPlaceAndSize()
    {
        QFETCH(QStringList, environment);
        QFETCH(int, xftDpi);
        QFETCH(QStringList, arguments);
        QFETCH(QRect, expected);
        setPortal(true);
        _portal->colorScheme = 1;
        if (xftDpi) {
            QVERIFY(xprop({ u"-root"_s, u"-f"_s, u"RESOURCE_MANAGER"_s, u"8s"_s, u"-set"_s,
                u"RESOURCE_MANAGER"_s, u"Xft.dpi:\t%1\n"_s.arg(xftDpi) }));
        }
        // Read when the program connects; later runs get the default resolution again.
        const auto restore = qScopeGuard([&] {
            if (xftDpi)
                xprop({ u"-root"_s, u"-remove"_s, u"RESOURCE_MANAGER"_s });
        });
        auto process = launch(environment, {}, arguments);
        const auto *window = shownWindow(*process);
        QVERIFY2(window, "no window with content appeared");

        const Geometry geometry = geometryOf(window->id);
        QCOMPARE(geometry.title, u"Μπουλάκι"_s);
        QCOMPARE(QString::fromStdString(window->title), u"Μπουλάκι"_s);
        QCOMPARE(QRect(geometry.x, geometry.y, geometry.width, geometry.height), expected);

        // Mapped once, and what it showed first was already the application.
        QCOMPARE(window->maps, 1);
        QCOMPARE(window->unmaps, 0);
        QVERIFY(window->firstFrame);
        QVERIFY2(window->firstFrameHasContent, "the first frame after mapping was empty");
        // The content has the keyboard.
        QTRY_COMPARE(_watch->focusedWindow(), window->id);
        // The window icon comes once the first frame is out.
        QTRY_VERIFY(xprop({ u"-id"_s, QString::number(window->id), u"_NET_WM_ICON"_s })
                        .value_or(QString())
                        .contains(u"Icon ("_s));

        QCOMPARE(closeAndWait(*process, window->id), 0);
    }

    void titleBarFollowsPortal_data()
    {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<int>("initialScheme");     // -1: the portal has no colour scheme
        QTest::addColumn<QString>("expectedAtMap"); // empty: no property
        QTest::newRow("dark") << true << 1 << u"dark"_s;
        QTest::newRow("light") << true << 2 << u"light"_s;
        QTest::newRow("no preference is light") << true << 0 << u"light"_s;
        QTest::newRow("portal without the setting") << true << -1 << QString();
        QTest::newRow("no portal") << false << -1 << QString();
    }

    void titleBarFollowsPortal()
    {
        QFETCH(bool, portal);
        QFETCH(int, initialScheme);
        QFETCH(QString, expectedAtMap);
        setPortal(portal);
        _portal->colorScheme = initialScheme < 0 ? std::nullopt : std::optional<uint>(uint(initialScheme));
        auto process = launch();
        const auto *window = shownWindow(*process);
        QVERIFY2(window, "no window with content appeared");

        // Already in place when the window was mapped, so the title bar never flips after showing.
        const auto atMap = window->variantAtFirstMap;
        QCOMPARE(atMap ? QString::fromStdString(*atMap) : QString(), expectedAtMap);

        if (portal) {
            const auto variantBecomes = [&](uint scheme, const QString &expected) {
                _portal->change(scheme, *_portalConnection);
                return QTest::qWaitFor(
                    [&] {
                        _watch->poll();
                        return window->variant && QString::fromStdString(*window->variant) == expected;
                    },
                    10000);
            };
            for (const auto &[scheme, expected] : { std::pair(1u, u"dark"_s), std::pair(2u, u"light"_s),
                     std::pair(1u, u"dark"_s), std::pair(0u, u"light"_s) }) {
                QVERIFY2(variantBecomes(scheme, expected),
                    qPrintable(u"values so far: "_s + QString::fromStdString(window->variantHistory)));
            }
        }

        QCOMPARE(closeAndWait(*process, window->id), 0);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // expected on standard output, as a pattern
        QTest::addColumn<QString>("err"); // expected on standard error, as a pattern
        const QString version = QRegularExpression::escape(QString::fromUtf8(BRIZOLET_VERSION));
        const QString help = u"^Χρήση: brizolet \\[επιλογές\\]\n(.|\n)*-h, --help(.|\n)*-v, --version"_s;
        const QString seeHelp = u"\nΔείτε «brizolet --help» για τις επιλογές.\n$"_s;
        QTest::newRow("--help") << QStringList { u"--help"_s } << 0 << help << u"^$"_s;
        QTest::newRow("-h") << QStringList { u"-h"_s } << 0 << help << u"^$"_s;
        QTest::newRow("--version") << QStringList { u"--version"_s } << 0 << u"^brizolet %1\n$"_s.arg(version)
                                   << u"^$"_s;
        QTest::newRow("-v") << QStringList { u"-v"_s } << 0 << u"^brizolet %1\n$"_s.arg(version) << u"^$"_s;
        QTest::newRow("help before an unknown option") << QStringList { u"--help"_s,
            u"--mode"_s } << 2 << u"^$"_s << u"^brizolet: άγνωστη επιλογή «--mode»"_s + seeHelp;
        QTest::newRow("unknown long option") << QStringList { u"--mode"_s, u"dark"_s } << 2 << u"^$"_s
                                             << u"^brizolet: άγνωστη επιλογή «--mode»"_s + seeHelp;
        QTest::newRow("unknown short option")
            << QStringList { u"-x"_s } << 2 << u"^$"_s << u"^brizolet: άγνωστη επιλογή «-x»"_s + seeHelp;
        QTest::newRow("an argument") << QStringList { u"Μπουλάκι.m3u"_s } << 2 << u"^$"_s
                                     << u"^brizolet: το πρόγραμμα δεν δέχεται ορίσματα: «Μπουλάκι.m3u»"_s
                + seeHelp;
        QTest::newRow("a value for --version")
            << QStringList { u"--version=2"_s } << 2 << u"^$"_s
            << u"^brizolet: η επιλογή «--version» δεν παίρνει τιμή"_s + seeHelp;
        QTest::newRow("Qt's option without its value")
            << QStringList { u"-platform"_s } << 2 << u"^$"_s
            << u"^brizolet: λείπει η τιμή της επιλογής «-platform»"_s + seeHelp;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // No display and no bus: what the command line asks for needs neither.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=%1"_s.arg(_dir.filePath(u"no-bus"_s)));
        env.insert(u"LANG"_s, u"C.UTF-8"_s);
        QProcess process;
        process.setProcessEnvironment(env);
        startChild(process, QString::fromUtf8(BRIZOLET_HOST_PATH), arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(QRegularExpression(out).match(stdOut).hasMatch(), qPrintable(stdOut));
        QVERIFY2(QRegularExpression(err).match(stdErr).hasMatch(), qPrintable(stdErr));
    }

    // The position of `window` among the root's children, bottom first; -1 when not there.
    int stackingIndex(xcb_window_t window)
    {
        xcb_connection_t *connection = xcb_connect(qPrintable(_display), nullptr);
        const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_query_tree_reply_t *tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        if (!tree)
            return -1;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        int index = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == window)
                index = i;
        }
        std::free(tree);
        return index;
    }

    void secondStartHandsOver()
    {
        setPortal(false);
        auto first = launch();
        const auto *window = shownWindow(*first);
        QVERIFY2(window, "no window with content appeared");
        QTRY_COMPARE(_watch->focusedWindow(), window->id);

        // Another program's window goes over it.
        xcb_connection_t *connection = xcb_connect(qPrintable(_display), nullptr);
        const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_window_t cover = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, cover, root, 0, 0, 1600, 1500, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(connection, cover);
        xcb_flush(connection);
        QTRY_VERIFY(stackingIndex(cover) > stackingIndex(window->id));

        // A second start hands over and ends; the first window comes to the front.
        auto second = launch();
        const auto secondPid = std::uint32_t(second->processId());
        QVERIFY(second->waitForFinished(startTimeoutMs));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        _watch->poll();
        QVERIFY2(!_watch->mappedWindowOf(secondPid), "the second start showed a window");
        QTRY_VERIFY(stackingIndex(window->id) > stackingIndex(cover));
        QCOMPARE(first->state(), QProcess::Running);

        xcb_destroy_window(connection, cover);
        xcb_flush(connection);
        QCOMPARE(closeAndWait(*first, window->id), 0);
    }

    void withoutSessionBusEachStartRuns()
    {
        setPortal(false);
        const QStringList noBus { u"DBUS_SESSION_BUS_ADDRESS=unix:path=%1"_s.arg(
            _dir.filePath(u"no-bus"_s)) };
        auto first = launch(noBus);
        const auto *firstWindow = shownWindow(*first);
        QVERIFY2(firstWindow, "the first start showed no window");
        auto second = launch(noBus);
        const auto *secondWindow = shownWindow(*second);
        QVERIFY2(secondWindow, "the second start showed no window");
        QVERIFY(secondWindow->id != firstWindow->id);
        QCOMPARE(closeAndWait(*second, secondWindow->id), 0);
        QCOMPARE(closeAndWait(*first, firstWindow->id), 0);
    }

    void exitCodeOneWithoutWindowSystem()
    {
        // A display nobody serves: the window cannot be created.
        auto process = launch({}, u":%1"_s.arg(4000 + (QCoreApplication::applicationPid() % 1000)));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHost)
#include "tst_host.moc"
