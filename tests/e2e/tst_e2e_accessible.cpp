// The home screen as a screen reader meets it: the real `brizolet` on an X server and a session bus
// of its own, beside them the desktop's accessibility bus with its registry, the program's tree
// read over AT-SPI. Every control a listener can reach there has a name and a role.

#include "child_process.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;
using brizolet::test::programEnvironment;
using brizolet::test::readLine;
using brizolet::test::startChild;
using brizolet::test::startChildAskedToEnd;
using brizolet::test::startPrivateX;
using brizolet::test::stop;

namespace {

const QString busLauncher = u"/usr/libexec/at-spi-bus-launcher"_s;
const QString registryDaemon = u"/usr/libexec/at-spi2-registryd"_s;
const QString registryName = u"org.a11y.atspi.Registry"_s;
const QString rootPath = u"/org/a11y/atspi/accessible/root"_s;
const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
// Nothing listens here: no request of the program leaves this machine.
const QString nowhere = u"127.0.0.1:9"_s;

constexpr int startLimitMs = 60000;
constexpr int treeLimitMs = 20000;
constexpr int callLimitMs = 5000;
constexpr int reactLimitMs = 8000;
constexpr int favoriteCount = 2;

// AT-SPI role numbers.
enum Role : uint {
    Invalid = 0,
    CheckBox = 7,
    CheckMenuItem = 8,
    ComboBox = 11,
    Filler = 20,
    ListItem = 32,
    MenuItem = 35,
    PageTab = 37,
    PasswordText = 40,
    PushButton = 43,
    RadioButton = 44,
    RadioMenuItem = 45,
    Slider = 51,
    SpinButton = 52,
    Text = 61,
    ToggleButton = 62,
    Unknown = 67,
    Entry = 79,
    Link = 88,
    TreeItem = 91,
    PushButtonMenu = 129,
};
const QSet<uint> interactiveRoles { CheckBox, CheckMenuItem, ComboBox, ListItem, MenuItem, PageTab,
    PasswordText, PushButton, RadioButton, RadioMenuItem, Slider, SpinButton, Text, ToggleButton, Entry, Link,
    TreeItem, PushButtonMenu };
const QSet<uint> meaninglessRoles { Invalid, Unknown, Filler };

// AT-SPI state bits.
constexpr uint checkedState = 4;
constexpr uint focusableState = 11;
constexpr uint focusedState = 12;
constexpr uint showingState = 25;
constexpr uint visibleState = 30;

/// One accessible object: the bus name of its program and its path there.
struct Reference {
    QString service;
    QString path;
};

struct Node {
    Reference at;
    QList<uint> states;
    uint role = Invalid;
    QString roleName;
    QString name;
    bool focusable = false;
    bool shown = false; // showing and visible

    [[nodiscard]] bool has(uint state) const
    {
        return states.size() > qsizetype(state / 32) && (states[state / 32] >> (state % 32)) & 1U;
    }
    /// What a listener reaches by moving the focus or meets as a control.
    [[nodiscard]] bool reachable() const { return focusable || interactiveRoles.contains(role); }
};

QDBusMessage ask(const QDBusConnection &bus, const Reference &of, const QString &interface,
    const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(of.service, of.path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, callLimitMs);
}

QList<Reference> childrenOf(const QDBusConnection &bus, const Reference &of)
{
    const QDBusMessage reply = ask(bus, of, accessibleInterface, u"GetChildren"_s);
    QList<Reference> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Reference child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.service >> path;
        list.endStructure();
        child.path = path.path();
        out.append(child);
    }
    list.endArray();
    return out;
}

Node describe(const QDBusConnection &bus, const Reference &of)
{
    Node node;
    node.role = ask(bus, of, accessibleInterface, u"GetRole"_s).arguments().value(0).toUInt();
    node.roleName = ask(bus, of, accessibleInterface, u"GetRoleName"_s).arguments().value(0).toString();
    const QVariant name
        = ask(bus, of, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, { accessibleInterface, u"Name"_s })
              .arguments()
              .value(0);
    node.name = name.value<QDBusVariant>().variant().toString();
    node.at = of;
    node.states
        = qdbus_cast<QList<uint>>(ask(bus, of, accessibleInterface, u"GetState"_s).arguments().value(0));
    node.focusable = node.has(focusableState);
    node.shown = node.has(showingState) && node.has(visibleState);
    return node;
}

/// Every object under `root`, depth first.
QList<Node> walk(const QDBusConnection &bus, const Reference &root)
{
    QList<Node> out;
    QSet<QString> seen;
    QList<Reference> pending { root };
    while (!pending.isEmpty()) {
        const Reference at = pending.takeLast();
        if (seen.contains(at.path))
            continue;
        seen.insert(at.path);
        out.append(describe(bus, at));
        const QList<Reference> children = childrenOf(bus, at);
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
    return out;
}

/// Runs the object's action called `name` (as AT-SPI spells it, in any case); false when it has none.
bool act(const QDBusConnection &bus, const Reference &on, const QString &name)
{
    const QString actionInterface = u"org.a11y.atspi.Action"_s;
    const QDBusMessage reply = ask(bus, on, actionInterface, u"GetActions"_s);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    int index = -1;
    list.beginArray();
    for (int i = 0; !list.atEnd(); ++i) {
        QString action;
        QString description;
        QString keys;
        list.beginStructure();
        list >> action >> description >> keys;
        list.endStructure();
        if (index < 0 && action.compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    }
    list.endArray();
    return index >= 0
        && ask(bus, on, actionInterface, u"DoAction"_s, { index }).arguments().value(0).toBool();
}

/// A control the screen shows: the name it is read out by and its role.
struct Control {
    QByteArray row;
    QString name;
    uint role;

    [[nodiscard]] bool in(const QList<Node> &tree) const
    {
        return std::any_of(tree.cbegin(), tree.cend(),
            [&](const Node &node) { return node.shown && node.name == name && node.role == role; });
    }
};

QString listing(const QList<Node> &nodes)
{
    QString out = u"the shown objects (role: name):"_s;
    for (const Node &node : nodes) {
        if (node.shown)
            out += u"\n  "_s + node.roleName + u" ("_s + QString::number(node.role) + u"): \""_s + node.name
                + u'"' + (node.focusable ? u" focusable"_s : QString());
    }
    return out;
}

} // namespace

class TestEndToEndAccessible : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QProcess _xserver;
    QProcess _bus;
    QProcess _launcher;
    QProcess _registry;
    QProcess _app;
    QString _display;
    QString _busAddress;
    std::optional<QDBusConnection> _desktop;
    std::optional<QDBusConnection> _a11y;
    QJsonArray _favorites;
    Reference _root;
    QList<Node> _tree;

    /// The first curated stations, their streams and logos pointing nowhere.
    static QJsonArray favorites(int count)
    {
        QFile file(QFINDTESTDATA("../../assets/stations.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonArray curated = QJsonDocument::fromJson(file.readAll()).array();
        QJsonArray out;
        for (int i = 0; i < count && i < curated.size(); ++i) {
            QJsonObject station = curated.at(i).toObject();
            station.insert(u"streamUrl"_s, u"http://"_s + nowhere + u"/favorite"_s);
            station.remove(u"logoUrl"_s);
            out.append(station);
        }
        return out;
    }

    /// The tools of the desktop's accessibility: the bus launcher on the session bus, its bus, the
    /// registry on that bus. Empty when all came up, otherwise what did not.
    QString startAccessibilityBus()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, _busAddress);
        // The bus's socket goes into the runtime folder: one of its own, apart from other sessions.
        const QString runtime = _dir.filePath(u"a11y-runtime"_s);
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"XDG_CONFIG_HOME"_s, _dir.filePath(u"a11y-config"_s));
        env.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
        _launcher.setProcessEnvironment(env);
        _launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // It ends the bus it started only when asked to end.
        startChildAskedToEnd(_launcher, busLauncher, { u"--launch-immediately"_s });
        if (!QTest::qWaitFor(
                [&] {
                    return _desktop->interface()->isServiceRegistered(u"org.a11y.Bus"_s).value()
                        || _launcher.state() == QProcess::NotRunning;
                },
                startLimitMs)
            || _launcher.state() != QProcess::Running)
            return u"the bus launcher did not come up"_s;
        const QDBusMessage address
            = ask(*_desktop, { u"org.a11y.Bus"_s, u"/org/a11y/bus"_s }, u"org.a11y.Bus"_s, u"GetAddress"_s);
        if (address.type() != QDBusMessage::ReplyMessage)
            return u"no accessibility bus address: "_s + address.errorMessage();
        _a11y = QDBusConnection::connectToBus(address.arguments().value(0).toString(), u"a11y"_s);
        if (!_a11y->isConnected())
            return u"the accessibility bus takes no connection"_s;

        // Started here rather than by the bus, so that it ends with the test.
        _registry.setProcessEnvironment(env);
        _registry.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(_registry, registryDaemon, {});
        if (!QTest::qWaitFor(
                [&] {
                    return _a11y->interface()->isServiceRegistered(registryName).value()
                        || _registry.state() == QProcess::NotRunning;
                },
                startLimitMs)
            || _registry.state() != QProcess::Running)
            return u"the registry did not come up"_s;
        return {};
    }

    /// The program's root object on the accessibility bus, once the registry lists it.
    std::optional<Reference> programRoot()
    {
        const auto pid = static_cast<uint>(_app.processId());
        for (const Reference &application : childrenOf(*_a11y, { registryName, rootPath })) {
            if (_a11y->interface()->servicePid(application.service).value() == pid)
                return application;
        }
        return std::nullopt;
    }

    /// The home screen's own controls and a card for each favorite.
    [[nodiscard]] QList<Control> expectedControls() const
    {
        QList<Control> out { { "theme button", u"Εμφάνιση"_s, PushButton },
            { "favorites tab", u"Αγαπημένα"_s, PageTab }, { "stations tab", u"Σταθμοί"_s, PageTab },
            { "add card", u"Πρόσθεσε σταθμό"_s, PushButton }, { "edit button", u"Επεξεργασία"_s, PushButton },
            { "QR button", u"Κοινοποίηση με QR"_s, PushButton } };
        for (qsizetype i = 0; i < _favorites.size(); ++i)
            out.append({ "favorite card " + QByteArray::number(i + 1),
                _favorites.at(i).toObject().value(u"name"_s).toString(), PushButton });
        return out;
    }

    /// The name of the tab that has the keyboard focus, read afresh.
    QString focusedTab()
    {
        _tree = walk(*_a11y, _root);
        for (const Node &node : std::as_const(_tree)) {
            if (node.role == PageTab && node.has(focusedState))
                return node.name;
        }
        return {};
    }

    /// Space on the program's window, which takes the keyboard focus first.
    bool pressSpace()
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, _display);
        tool.setProcessEnvironment(env);
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool.start(u"xdotool"_s,
            { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(_app.processId()),
                u"windowfocus"_s, u"key"_s, u"space"_s });
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit
            && tool.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        if (!QFile::exists(busLauncher) || !QFile::exists(registryDaemon))
            QSKIP("at-spi2-core is not installed");
        _favorites = favorites(favoriteCount);
        QCOMPARE(_favorites.size(), favoriteCount);

        _display = startPrivateX(_xserver, u"1280x1024x24"_s);
        QVERIFY2(!_display.isEmpty(), "Xvfb did not start");
        startChild(_bus, u"dbus-daemon"_s, { u"--session"_s, u"--nofork"_s, u"--print-address=1"_s });
        _busAddress = readLine(_bus);
        QVERIFY2(!_busAddress.isEmpty(), "dbus-daemon did not start");
        _desktop = QDBusConnection::connectToBus(_busAddress, u"desktop"_s);
        QVERIFY(_desktop->isConnected());
        const QString problem = startAccessibilityBus();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        const QString home = _dir.filePath(u"home"_s);
        QProcessEnvironment env = programEnvironment(home, _display, _busAddress);
        {
            QSettings settings(home + u"/config/Brizolet/brizolet.ini"_s, QSettings::IniFormat);
            QStringList stored;
            for (const auto &station : std::as_const(_favorites))
                stored.append(
                    QString::fromUtf8(QJsonDocument(station.toObject()).toJson(QJsonDocument::Compact)));
            settings.setValue(u"favorites"_s, stored);
        }
        env.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        env.insert(u"BRIZOLET_CURATED_URL"_s, u"http://"_s + nowhere + u"/stations.json"_s);
        env.insert(u"BRIZOLET_RB_DISCOVERY_HOST"_s, nowhere);
        env.insert(u"BRIZOLET_RB_FALLBACK_HOSTS"_s, nowhere);
        env.insert(u"BRIZOLET_RB_SCHEME"_s, u"http"_s);
        env.insert(u"BRIZOLET_SPONSOR_URL"_s, u"http://"_s + nowhere + u"/sponsor"_s);
        _app.setProcessEnvironment(env);
        _app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(_app, QString::fromUtf8(BRIZOLET_HOST_PATH), {});

        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const auto root = programRoot();
                         if (root)
                             _root = *root;
                         return root || _app.state() == QProcess::NotRunning;
                     },
                     startLimitMs),
            "the program did not register with the accessibility registry");
        QVERIFY2(!_root.service.isEmpty(), "the program ended before it registered");
        // The screen is built after the program registered: read the tree again until every
        // control looked for is shown, or the time is up and the cases below tell what is not.
        const auto expected = expectedControls();
        std::ignore = QTest::qWaitFor(
            [&] {
                _tree = walk(*_a11y, _root);
                return std::all_of(expected.cbegin(), expected.cend(), [&](const Control &control) {
                    return control.in(_tree);
                }) || _app.state() == QProcess::NotRunning;
            },
            treeLimitMs);
        QVERIFY2(_app.state() == QProcess::Running, "the program ended");
    }

    void cleanupTestCase()
    {
        stop(_app);
        if (_a11y)
            QDBusConnection::disconnectFromBus(u"a11y"_s);
        stop(_registry);
        stop(_launcher);
        if (_desktop)
            QDBusConnection::disconnectFromBus(u"desktop"_s);
        stop(_bus);
        stop(_xserver);
    }

    // The home screen's own controls and a card for each favorite, each with its role.
    void controlIsShownWithItsRole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("role");
        for (const Control &control : expectedControls())
            QTest::newRow(control.row.constData()) << control.name << control.role;
    }
    void controlIsShownWithItsRole()
    {
        QFETCH(QString, name);
        QFETCH(uint, role);
        const bool found = Control { {}, name, role }.in(_tree);
        if (!found)
            qInfo().noquote() << listing(_tree);
        QVERIFY2(
            found, qPrintable(u"no shown object \""_s + name + u"\" of role "_s + QString::number(role)));
    }

    // A listener who moves from control to control hears what each is and what it is called, on
    // either tab.
    void everyShownControlHasNameAndRole_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::newRow("favorites tab") << u"Αγαπημένα"_s;
        QTest::newRow("stations tab") << u"Σταθμοί"_s;
    }
    void everyShownControlHasNameAndRole()
    {
        QFETCH(QString, tab);
        const auto isTab
            = [&](const Node &node) { return node.shown && node.role == PageTab && node.name == tab; };
        const auto found = std::find_if(_tree.cbegin(), _tree.cend(), isTab);
        if (found == _tree.cend())
            qInfo().noquote() << listing(_tree);
        QVERIFY2(found != _tree.cend(), qPrintable(u"no tab \""_s + tab + u'"'));
        // The tab takes the focus through the accessibility bus, then the key a listener presses on
        // a focused tab opens it: its only action is the focus.
        QVERIFY2(act(*_a11y, found->at, u"SetFocus"_s), "the tab cannot take the focus");
        QVERIFY(QTest::qWaitFor([&] { return focusedTab() == tab; }, reactLimitMs));
        QVERIFY(pressSpace());
        // The page slides in: read until the tab is checked and two readings agree.
        QString before;
        const bool settled = QTest::qWaitFor(
            [&] {
                _tree = walk(*_a11y, _root);
                const QString now = listing(_tree);
                const bool checked = std::any_of(_tree.cbegin(), _tree.cend(),
                    [&](const Node &node) { return isTab(node) && node.has(checkedState); });
                return checked && std::exchange(before, now) == now;
            },
            reactLimitMs);
        if (!settled)
            qInfo().noquote() << listing(_tree);
        QVERIFY2(settled, "the tab did not open");

        QStringList faults;
        for (const Node &node : std::as_const(_tree)) {
            if (!node.shown)
                continue;
            if (interactiveRoles.contains(node.role) && node.name.trimmed().isEmpty())
                faults.append(node.roleName + u" without a name"_s);
            if (node.reachable() && meaninglessRoles.contains(node.role))
                faults.append(u"\""_s + node.name + u"\" without a role"_s);
        }
        if (!faults.isEmpty())
            qInfo().noquote() << listing(_tree);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
    }
};

QTEST_GUILESS_MAIN(TestEndToEndAccessible)
#include "tst_e2e_accessible.moc"
