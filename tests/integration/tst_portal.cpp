// The system theme as start-up follows it on Linux: the desktop portal's Settings interface, here
// a fake portal on a private session bus run by the test.

#include "platform/system_theme.h"
#include "platform/system_theme_reader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Checks that a theme set up by followSystemTheme reads and keeps following the portal's settings
// over D-Bus. A test fills the fake object's tables, startPortal exports it on a bus daemon
// started by this program, and followed() builds a theme and waits for its first reading, which
// the test then checks. Later changes travel as signals from the same object. The bus address must
// be in the environment before the session bus is first used, so initTestCase does that first, and
// cleanup takes the portal off the bus after a test so that the next one starts without it.
const auto kPortalService = u"org.freedesktop.portal.Desktop"_s;
const auto kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const auto kAppearance = u"org.freedesktop.appearance"_s;

/// The portal's (ddd) accent colour.
struct PortalColor {
    // Three doubles inside one structure give the wire type (ddd). The tests treat 0 to 1 as the
    // valid range of a channel.
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// The writing and reading operators must handle the channels in the same order.
// qDBusRegisterMetaType needs both of them.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalColor &color)
{
    argument.beginStructure();
    argument << color.r << color.g << color.b;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalColor &color)
{
    argument.beginStructure();
    argument >> color.r >> color.g >> color.b;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a Qt template, so it has to stand outside the anonymous namespace that
// holds the type.
Q_DECLARE_METATYPE(PortalColor)
using SettingsMap = QMap<QString, QVariantMap>;
// The alias is needed here: the comma inside QMap<QString, QVariantMap> would split the macro's
// argument in two.
Q_DECLARE_METATYPE(SettingsMap)

/// Answers ReadAll from a table and announces changes, as xdg-desktop-portal does.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // ReadAll returns this table as it stands. change() does not write to it, so an announced
    // value is not seen by a later ReadAll.
    QVariantMap appearance;
    /// Keys of another namespace, which the reader must not mistake for appearance keys.
    QVariantMap other;

    // Calling this is enough to reach the bus, because the object is registered with its signals
    // exported. The QDBusVariant wrapper makes the value travel as a D-Bus variant, whatever type
    // it holds.
    void change(const QString &settingsNamespace, const QString &key, const QVariant &value)
    {
        Q_EMIT SettingChanged(settingsNamespace, key, QDBusVariant(value));
    }

public Q_SLOTS:
    // An empty list asks for all namespaces. Names are compared whole: a list with just
    // org.freedesktop.appearance gives one entry, an empty list gives two.
    SettingsMap ReadAll(const QStringList &namespaces)
    {
        SettingsMap result;
        if (namespaces.isEmpty() || namespaces.contains(kAppearance))
            result.insert(kAppearance, appearance);
        if (namespaces.isEmpty() || namespaces.contains(u"org.example.other"_s))
            result.insert(u"org.example.other"_s, other);
        return result;
    }

Q_SIGNALS:
    void SettingChanged(const QString &settingsNamespace, const QString &key, const QDBusVariant &value);
};

class TestPortal : public QObject {
    Q_OBJECT

private:
    // Holds the daemon's configuration and its socket. It is declared before the process, so it is
    // destroyed after it.
    QTemporaryDir _busDir;
    QProcess _daemon;
    // Null until initTestCase has connected, which is why cleanup tests it before use.
    std::unique_ptr<QDBusConnection> _service;
    FakePortalSettings _portal;

    /// Puts the fake portal on the bus with the given appearance settings.
    void startPortal(const QVariantMap &appearance)
    {
        // The table is filled before the object can be reached, so the first ReadAll already sees
        // the settings of this test.
        _portal.appearance = appearance;
        // The object goes on the bus before the name does: a client that sees the name appear may
        // call at once and must find the object there.
        QVERIFY(_service->registerObject(
            kPortalPath, &_portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(_service->registerService(kPortalService));
    }

    /// A system theme followed exactly as start-up does it, once its first reading is in.
    std::unique_ptr<SystemTheme> followed()
    {
        auto theme = std::make_unique<SystemTheme>();
        // followSystemTheme gets a plain pointer; the unique_ptr stays the owner and passes to the
        // caller.
        followSystemTheme(theme.get());
        // The wait also runs the event loop. The fake portal lives on this same thread, so without
        // it ReadAll would never be served. After five seconds the caller gets null and fails on
        // its own check.
        if (!QTest::qWaitFor([&] { return theme->ready(); }, 5000))
            return nullptr;
        return theme;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        // A skip in initTestCase skips the whole set of tests, not just this function.
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // Registration comes before the object is exported: Qt can put ReadAll on the bus only
        // when its return type is known to the D-Bus type system.
        qDBusRegisterMetaType<PortalColor>();
        qDBusRegisterMetaType<SettingsMap>();

        // A bus of our own: no service activation, so a missing portal stays missing.
        QVERIFY(_busDir.isValid());
        QFile config(_busDir.filePath(u"bus.conf"_s));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Written line by line: moc does not follow raw string literals.
        const QStringList lines {
            u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""_s,
            u" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"_s,
            u"<busconfig>"_s,
            u"  <type>session</type>"_s,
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
        // Closing flushes the text to disk, so the daemon started next reads a complete file.
        config.close();
        // With --nofork the daemon stays our child process, so terminate() reaches it later. The
        // configuration names just a directory for the socket, so the real address has to be read
        // from what --print-address writes.
        _daemon.start(
            daemon, { u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address"_s });
        QVERIFY(_daemon.waitForReadyRead(5000));
        // The printed line ends in a newline, which must not become part of the address.
        const QString address = QString::fromUtf8(_daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());

        // The reader uses the session bus, as in the app: point it at ours before its first use.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // The first sessionBus() call opens the shared connection and later calls return the same
        // one, so the address has to be right by now.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        // A second connection under its own name gives the fake portal a separate identity on the
        // bus, apart from the one the theme uses.
        _service
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, u"fake-portal"_s));
        QVERIFY(_service->isConnected());
    }

    void cleanup()
    {
        if (!_service)
            return;
        // The name goes first, so no client finds a portal name without its object. Clearing both
        // tables keeps the values of one row out of the next; startPortal itself sets just the
        // appearance table.
        _service->unregisterService(kPortalService);
        _service->unregisterObject(kPortalPath);
        _portal.appearance.clear();
        _portal.other.clear();
    }

    void cleanupTestCase()
    {
        // Dropping the handle does not close a named connection; disconnectFromBus does. The
        // daemon goes last, after its client has left, and is given five seconds to exit.
        _service.reset();
        QDBusConnection::disconnectFromBus(u"fake-portal"_s);
        _daemon.terminate();
        _daemon.waitForFinished(5000);
    }

    void darkPreferenceRead_data()
    {
        QTest::addColumn<QVariantMap>("appearance");
        QTest::addColumn<bool>("dark");
        // The values are unsigned because the portal's setting is a uint32. Value 1 is expected to
        // give dark; 2, 0, a missing key and text are all expected to give light.
        QTest::newRow("prefers dark") << QVariantMap { { u"color-scheme"_s, 1u } } << true;
        QTest::newRow("prefers light") << QVariantMap { { u"color-scheme"_s, 2u } } << false;
        QTest::newRow("no preference is light") << QVariantMap { { u"color-scheme"_s, 0u } } << false;
        QTest::newRow("key missing") << QVariantMap {} << false;
        QTest::newRow("value of the wrong type") << QVariantMap { { u"color-scheme"_s, u"dark"_s } } << false;
    }

    void darkPreferenceRead()
    {
        QFETCH(QVariantMap, appearance);
        QFETCH(bool, dark);
        // The same keys in another namespace must not count.
        _portal.other = { { u"color-scheme"_s, 1u },
            { u"accent-color"_s, QVariant::fromValue(PortalColor { 1, 0, 0 }) } };
        startPortal(appearance);
        const std::unique_ptr<SystemTheme> theme = followed();
        QVERIFY(theme);
        QCOMPARE(theme->dark(), dark);
        // No row sets an accent in the appearance namespace, so device schemes here could come
        // only from the red placed in the other one.
        QVERIFY(!theme->hasDeviceSchemes());
    }

    void accentRead_data()
    {
        QTest::addColumn<QVariant>("accent");
        QTest::addColumn<std::optional<color::Argb>>("expected");
        // Channels are scaled by 255 and rounded: 0.2078 gives 52.99, so 53 or 0x35; 0.5176 gives
        // 131.99, so 0x84; 0.8941 gives 228.00, so 0xE4. Cutting off the fraction would give 0x34,
        // 0x83 and 0xE3 instead. Alpha is expected to be full.
        QTest::newRow("accent colour") << QVariant::fromValue(PortalColor { 0.2078, 0.5176, 0.8941 })
                                       << std::optional<color::Argb>(0xFF3584E4);
        QTest::newRow("channels at the ends")
            << QVariant::fromValue(PortalColor { 0.0, 1.0, 0.0 }) << std::optional<color::Argb>(0xFF00FF00);
        QTest::newRow("out of range means unset")
            << QVariant::fromValue(PortalColor { -1.0, -1.0, -1.0 }) << std::optional<color::Argb>();
        // A single bad channel voids the whole colour; it is not clamped to 1.
        QTest::newRow("one channel above 1")
            << QVariant::fromValue(PortalColor { 0.5, 1.5, 0.5 }) << std::optional<color::Argb>();
        QTest::newRow("not a colour") << QVariant(7u) << std::optional<color::Argb>();
        // An invalid QVariant stands for leaving the key out of the table, which accentRead does
        // with its isValid() test.
        QTest::newRow("key missing") << QVariant() << std::optional<color::Argb>();
    }

    void accentRead()
    {
        QFETCH(QVariant, accent);
        QFETCH(std::optional<color::Argb>, expected);
        QVariantMap appearance { { u"color-scheme"_s, 1u } };
        if (accent.isValid())
            appearance.insert(u"accent-color"_s, accent);
        startPortal(appearance);
        const std::unique_ptr<SystemTheme> theme = followed();
        QVERIFY(theme);
        // Dark is expected in every row, so an unusable accent must not spoil the reading of the
        // colour scheme.
        QVERIFY(theme->dark());
        QCOMPARE(theme->accentColor(), expected);
        QCOMPARE(theme->hasDeviceSchemes(), expected.has_value());
        if (expected) {
            // Both schemes are built from the same accent, whichever brightness the desktop
            // prefers at the moment.
            QCOMPARE(
                theme->deviceScheme(Brightness::light), ColorScheme::tonalSpot(*expected, Brightness::light));
            QCOMPARE(
                theme->deviceScheme(Brightness::dark), ColorScheme::tonalSpot(*expected, Brightness::dark));
        }
    }

    void changesFollowedLive()
    {
        startPortal({ { u"color-scheme"_s, 2u } });
        const std::unique_ptr<SystemTheme> theme = followed();
        QVERIFY(theme);
        QVERIFY(!theme->dark());
        // The spies are attached after the first reading, so their counts cover just the changes
        // announced below.
        QSignalSpy darkChanged(theme.get(), &SystemTheme::darkChanged);
        QSignalSpy schemesChanged(theme.get(), &SystemTheme::deviceSchemesChanged);

        _portal.change(u"org.example.other"_s, u"color-scheme"_s, 1u);
        _portal.change(kAppearance, u"color-scheme"_s, 1u);
        QTRY_VERIFY(theme->dark());
        QCOMPARE(darkChanged.count(), 1);

        _portal.change(kAppearance, u"accent-color"_s, QVariant::fromValue(PortalColor { 0.0, 0.0, 1.0 }));
        QTRY_COMPARE(theme->accentColor(), std::optional<color::Argb>(0xFF0000FF));
        QCOMPARE(schemesChanged.count(), 1);
        QCOMPARE(theme->deviceScheme(Brightness::dark), ColorScheme::tonalSpot(0xFF0000FF, Brightness::dark));

        // Messages from one sender arrive in the order sent. The accent is withdrawn before the
        // scheme changes, so once dark() has turned false the accent has been dealt with too and
        // needs no wait of its own.
        _portal.change(kAppearance, u"accent-color"_s, QVariant::fromValue(PortalColor { -1.0, -1.0, -1.0 }));
        _portal.change(kAppearance, u"color-scheme"_s, 0u);
        QTRY_VERIFY(!theme->dark());
        QVERIFY(!theme->hasDeviceSchemes());
        // Two scheme changes: the accent arriving and leaving. Two dark changes: light to dark and
        // back.
        QCOMPARE(schemesChanged.count(), 2);
        QCOMPARE(darkChanged.count(), 2);
    }

    /// Without a portal the theme is light without device colours, and a portal that starts later
    /// is still followed.
    void portalAbsent()
    {
        // The theme must become ready even when nobody owns the portal name; otherwise followed()
        // would return null after its time limit.
        const std::unique_ptr<SystemTheme> theme = followed();
        QVERIFY(theme);
        QVERIFY(!theme->dark());
        QVERIFY(!theme->hasDeviceSchemes());

        // The portal starts with an empty table, so a reading at this point still gives light.
        // Dark can come only from the signal that follows.
        startPortal({});
        _portal.change(kAppearance, u"color-scheme"_s, 1u);
        QTRY_VERIFY(theme->dark());
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPortal)
#include "tst_portal.moc"
