// The theme controller's choices, their persistence and no-op rules, the schemes it gives, the
// system theme state, and both as the QML singletons the screens use.

#include "data/local_store.h"
#include "platform/system_theme.h"
#include "state/theme_controller.h"
#include "temp_settings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Checks ThemeController and SystemTheme against a temporary preferences file, in C++ and through
// QML bindings. Data runs from the settings to a LocalStore and on to the controller; to see what
// was stored, a test flushes the store and reads the settings again through reopen(). Signal spies
// count notifications, so most setters are judged by the value they leave, by the signals they
// send, or by both. The Fixture decides whether the controller knows a system theme, which matters
// for the dark state and for the device colours.
const auto kSeedKey = u"themeSeed"_s;
// Colours are written as 0xAARRGGBB, and the leading FF makes them opaque.
constexpr color::Argb kOrange = 0xFFEF6C00;
constexpr color::Argb kDeviceAccent = 0xFF2E7D32;

// The expected scheme for the device accent. SystemTheme must give an equal one once it has been
// told kDeviceAccent, and tests without a system theme pass it to scheme() directly.
ColorScheme deviceScheme(Brightness brightness)
{
    return ColorScheme::tonalSpot(kDeviceAccent, brightness);
}

/// A controller over a fresh preferences file. Unless it is made to follow `system`, it sees no
/// system theme at all, as in tools.
struct Fixture {
    // Gives the constructor's bool a readable name at the call. Being static, it takes no part in
    // the structured bindings below.
    static constexpr bool followingTheSystem = true;

    // With a null system the controller has no appearance or device colours to follow, and changes
    // made to the fixture's own SystemTheme do not concern it.
    explicit Fixture(bool followSystem = false)
        : controller(&store, followSystem ? &system : nullptr)
    { }

    // The tests unpack these four members with a structured binding, by position, so adding or
    // reordering a non-static member means changing each of those lines. The order is also that of
    // construction: the store uses the settings, and the controller uses the store and the system.
    test::TempSettings settings;
    LocalStore store { settings.settings() };
    SystemTheme system;
    ThemeController controller;
};

/// Signal counts of one controller.
struct Spies {
    // Counts start at construction. A test that wants to leave out its preparation creates the
    // Spies after it.
    explicit Spies(ThemeController &controller)
        : mode(&controller, &ThemeController::modeChanged)
        , seed(&controller, &ThemeController::seedChanged)
        , gradient(&controller, &ThemeController::gradientChanged)
    { }

    QSignalSpy mode;
    QSignalSpy seed;
    QSignalSpy gradient;
};

} // namespace

class TestThemeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With nothing stored the mode is system, no accent is chosen and the gradient is on. scheme()
    // then takes the device scheme handed to it, or the default colour when handed nothing.
    void firstStart()
    {
        Fixture fixture;
        auto &[settings, store, system, controller] = fixture;
        QCOMPARE(controller.mode(), ThemeMode::system);
        QCOMPARE(controller.seed(), std::nullopt);
        QCOMPARE(controller.gradient(), true);
        // Device colours are used when offered, else the default blue.
        QCOMPARE(controller.scheme(Brightness::dark, deviceScheme(Brightness::dark)),
            deviceScheme(Brightness::dark));
        // The default is written out as a number here, while another test compares with
        // ThemeController::defaultSeed. Together they fix the value as well as the constant, so a
        // new default has to be changed here too.
        QCOMPARE(controller.scheme(Brightness::light, std::nullopt),
            ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::light));
        QCOMPARE(controller.scheme(Brightness::dark, std::nullopt),
            ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::dark));
    }

    // Only the exact lower-case names are understood; other content falls back to system. The
    // column is a QVariant so that a row can also store something that is not text.
    void storedMode_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("system") << QVariant(u"system"_s) << ThemeMode::system;
        QTest::newRow("light") << QVariant(u"light"_s) << ThemeMode::light;
        QTest::newRow("dark") << QVariant(u"dark"_s) << ThemeMode::dark;
        QTest::newRow("unknown name") << QVariant(u"sepia"_s) << ThemeMode::system;
        QTest::newRow("name in other case") << QVariant(u"Dark"_s) << ThemeMode::system;
        QTest::newRow("empty text") << QVariant(u""_s) << ThemeMode::system;
        // A stored number is not taken as an index into the modes.
        QTest::newRow("a number") << QVariant(2) << ThemeMode::system;
    }

    void storedMode()
    {
        QFETCH(QVariant, stored);
        QFETCH(ThemeMode, mode);
        test::TempSettings settings;
        // Written before the store and the controller are made, as a value left by an earlier run
        // would be.
        settings.settings()->setValue(u"themeMode"_s, stored);
        LocalStore store(settings.settings());
        QCOMPARE(ThemeController(&store).mode(), mode);
    }

    void storedSeedAndGradient()
    {
        test::TempSettings settings;
        // Stored as a 64-bit number because 0xFFEF6C00 is 4293880832, more than a signed 32-bit
        // integer can hold.
        settings.settings()->setValue(kSeedKey, qlonglong(kOrange));
        settings.settings()->setValue(u"themeGradient"_s, false);
        LocalStore store(settings.settings());
        const ThemeController controller(&store);
        QCOMPARE(controller.seed(), QColor::fromRgba(kOrange));
        // The stored number carries the alpha in its top byte, and FF has to arrive as full
        // opacity.
        QCOMPARE(controller.seed()->alphaF(), 1.0f);
        QCOMPARE(controller.gradient(), false);
    }

    /// Each real change is stored and notified exactly once, and only its own signal fires.
    void changesAreStoredAndNotifiedOnce()
    {
        Fixture fixture;
        auto &[settings, store, system, controller] = fixture;
        Spies spies(controller);

        controller.setMode(ThemeMode::dark);
        QCOMPARE(spies.mode.count(), 1);
        controller.setSeed(QColor::fromRgba(kOrange));
        QCOMPARE(spies.seed.count(), 1);
        controller.setGradient(false);
        QCOMPARE(spies.gradient.count(), 1);
        // The first two counts are read again after the last setter, which shows that the later
        // setters did not fire the signals of the earlier ones.
        QCOMPARE(spies.mode.count(), 1);
        QCOMPARE(spies.seed.count(), 1);

        // The flush has to come before reopen(), which reads the settings through a QSettings
        // object of its own.
        store.flush();
        const std::unique_ptr<QSettings> reopened = settings.reopen();
        QCOMPARE(reopened->value(u"themeMode"_s).toString(), u"dark"_s);
        QCOMPARE(reopened->value(kSeedKey).toLongLong(), qlonglong(kOrange));
        QCOMPARE(reopened->value(u"themeGradient"_s).toBool(), false);
    }

    /// Whether the window is dark comes from the mode and, for "system", from the system; each
    /// change of the outcome is told once, and a change that keeps it is not told.
    void darkFollowsTheModeAndTheSystem()
    {
        Fixture fixture(Fixture::followingTheSystem);
        auto &[settings, store, system, controller] = fixture;
        // The expected count goes 1 when the system turns dark, 2 when the mode becomes light, 3
        // when it becomes dark, and 4 on going back to system, which is light by then.
        QSignalSpy dark(&controller, &ThemeController::darkChanged);
        QVERIFY(!controller.dark());
        system.setDark(true);
        QVERIFY(controller.dark());
        QCOMPARE(dark.count(), 1);
        controller.setMode(ThemeMode::light);
        QVERIFY(!controller.dark());
        // The mode is light here, so the system's change leaves the outcome as it is and the count
        // stays at 2.
        system.setDark(false);
        QCOMPARE(dark.count(), 2);
        controller.setMode(ThemeMode::dark);
        QVERIFY(controller.dark());
        controller.setMode(ThemeMode::system);
        QVERIFY(!controller.dark());
        QCOMPARE(dark.count(), 4);

        // QML sets the mode by its enum; a number outside it changes nothing.
        controller.setQmlMode(ThemeController::Mode::Dark);
        QCOMPARE(controller.mode(), ThemeMode::dark);
        // The cast makes a value that QML could pass as a plain number. The mode set just before
        // must survive it.
        controller.setQmlMode(static_cast<ThemeController::Mode>(7));
        QCOMPARE(controller.mode(), ThemeMode::dark);
    }

    /// The two schemes: the accent colour when chosen, else the device colours when offered,
    /// else the default blue; told once per change that can alter them.
    void schemesFollowTheAccentAndTheDevice()
    {
        Fixture fixture(Fixture::followingTheSystem);
        auto &[settings, store, system, controller] = fixture;
        QSignalSpy schemes(&controller, &ThemeController::schemesChanged);
        // The default and the device colours both go through tonalSpot, while a chosen accent goes
        // through fidelity. The comparisons below depend on that difference.
        QCOMPARE(controller.lightScheme(),
            ColorScheme::tonalSpot(ThemeController::defaultSeed, Brightness::light));
        system.setAccentColor(kDeviceAccent);
        QCOMPARE(schemes.count(), 1);
        QCOMPARE(controller.lightScheme(), deviceScheme(Brightness::light));
        QCOMPARE(controller.darkScheme(), deviceScheme(Brightness::dark));
        controller.setSeed(QColor::fromRgba(kOrange));
        QCOMPARE(schemes.count(), 2);
        QCOMPARE(controller.darkScheme(), ColorScheme::fidelity(kOrange, Brightness::dark));
        // The device's colours do not show under the listener's own accent.
        system.setAccentColor(0xFF6A1B9A);
        // Still 2: with an accent chosen, neither scheme depends on the device colour, so there is
        // nothing to tell.
        QCOMPARE(schemes.count(), 2);
        QCOMPARE(controller.lightScheme(), ColorScheme::fidelity(kOrange, Brightness::light));
    }

    void accentThenDeviceColoursRemovesSeed()
    {
        test::TempSettings settings;
        {
            // The inner scope ends the first controller and its store before the second start is
            // played through, so nothing held in memory can pass from one to the other.
            LocalStore store(settings.settings());
            ThemeController controller(&store);
            controller.setSeed(QColor::fromRgba(kOrange));
            store.flush();
            QVERIFY(settings.reopen()->contains(kSeedKey));
            controller.setSeed(std::nullopt);
            QCOMPARE(controller.seed(), std::nullopt);
            store.flush();
            // Going back to device colours removes the key itself. A missing key is what the next
            // start reads as "no accent chosen".
            QVERIFY(!settings.reopen()->contains(kSeedKey));
        }
        // The next start uses the device colours again.
        const std::unique_ptr<QSettings> nextRun = settings.reopen();
        LocalStore store(nextRun.get());
        const ThemeController controller(&store);
        QCOMPARE(controller.seed(), std::nullopt);
        QCOMPARE(controller.scheme(Brightness::light, deviceScheme(Brightness::light)),
            deviceScheme(Brightness::light));
    }

    /// A setter given the current value neither notifies nor writes: a marker placed in the store
    /// after the first write survives the second call.
    void setterGivenCurrentValueDoesNothing_data()
    {
        // The number picks the branch of the switch in the test. Two rows share the seed key: one
        // repeats a chosen colour, the other repeats the absence of one.
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("setter");
        QTest::newRow("the chosen accent colour") << kSeedKey << 0;
        QTest::newRow("device colours again") << kSeedKey << 1;
        QTest::newRow("the current mode") << u"themeMode"_s << 2;
        QTest::newRow("the current gradient flag") << u"themeGradient"_s << 3;
    }

    void setterGivenCurrentValueDoesNothing()
    {
        QFETCH(QString, key);
        QFETCH(int, setter);
        Fixture fixture;
        auto &[settings, store, system, controller] = fixture;
        // Run twice with the same value. For the colour, the mode and the gradient the first run
        // is a real change, since a fresh controller starts with no seed, system and true.
        // Clearing the seed changes nothing even the first time.
        const auto apply = [&] {
            switch (setter) {
            case 0:
                controller.setSeed(QColor::fromRgba(kOrange));
                break;
            case 1:
                controller.setSeed(std::nullopt);
                break;
            case 2:
                controller.setMode(ThemeMode::light);
                break;
            default:
                controller.setGradient(false);
                break;
            }
        };
        apply();
        store.flush();
        // Put into the settings directly, past the controller. If the second call wrote its value
        // or removed the key, the marker would be gone from the reopened settings.
        settings.settings()->setValue(key, u"marker"_s);

        // Created after the first run, whose signals are legitimate and must not be counted.
        Spies spies(controller);
        apply();
        store.flush();
        QCOMPARE(spies.mode.count() + spies.seed.count() + spies.gradient.count(), 0);
        QCOMPARE(settings.reopen()->value(key).toString(), u"marker"_s);
    }

    void accentColourWinsOverDeviceColours()
    {
        Fixture fixture;
        auto &[settings, store, system, controller] = fixture;
        controller.setSeed(QColor::fromRgba(kOrange));
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            const ColorScheme scheme = controller.scheme(brightness, deviceScheme(brightness));
            QCOMPARE(scheme, ColorScheme::fidelity(kOrange, brightness));
            // Makes sure the two ways of building a scheme differ for this colour. If they gave
            // equal schemes, the comparison above could not tell which one was used.
            QVERIFY(scheme != ColorScheme::tonalSpot(kOrange, brightness));
        }
    }

    /// The text and variant faces QML uses.
    void qmlFaces()
    {
        Fixture fixture;
        auto &[settings, store, system, controller] = fixture;
        Spies spies(controller);

        // Below the range of the enum, as 7 is above it in the other test; neither changes the
        // mode nor sends a signal.
        controller.setQmlMode(static_cast<ThemeController::Mode>(-1));
        QCOMPARE(spies.mode.count(), 0);
        controller.setQmlMode(ThemeController::Mode::Light);
        QCOMPARE(controller.mode(), ThemeMode::light);
        QCOMPARE(controller.qmlMode(), ThemeController::Mode::Light);

        QVERIFY(!controller.seedVariant().isValid());
        // Text without an alpha part becomes an opaque colour, so "#ef6c00" has to give
        // 0xFFEF6C00.
        controller.setSeed(QVariant(u"#ef6c00"_s));
        QCOMPARE(controller.seedArgb(), kOrange);
        QCOMPARE(controller.seedVariant().value<QColor>(), QColor::fromRgba(kOrange));
        // Neither a number nor text that names no colour is accepted. The earlier accent stays,
        // and the seed count stays at 1.
        controller.setSeed(QVariant(42));
        controller.setSeed(QVariant(u"not a colour"_s));
        QCOMPARE(controller.seedArgb(), kOrange);
        QCOMPARE(spies.seed.count(), 1);
        // An invalid QVariant is what undefined in QML becomes, and it clears the accent. Bad
        // values must therefore not be treated like it, or a mistake would erase the choice.
        controller.setSeed(QVariant());
        QCOMPARE(controller.seedArgb(), std::nullopt);
        QCOMPARE(spies.seed.count(), 2);
    }

    void systemThemeNotifiesRealChanges()
    {
        SystemTheme theme;
        QSignalSpy dark(&theme, &SystemTheme::darkChanged);
        QSignalSpy schemes(&theme, &SystemTheme::deviceSchemesChanged);
        QSignalSpy ready(&theme, &SystemTheme::readyChanged);
        QVERIFY(!theme.dark() && !theme.ready() && !theme.hasDeviceSchemes());
        QVERIFY(!theme.lightDeviceSchemeVariant().isValid());

        // Both calls give the state the theme starts in, so neither may send a signal.
        theme.setDark(false);
        theme.setAccentColor(std::nullopt);
        QCOMPARE(dark.count() + schemes.count(), 0);

        theme.setDark(true);
        theme.setDark(true);
        QCOMPARE(dark.count(), 1);

        // One signal stands for both schemes, the light and the dark one, and giving the same
        // accent again sends none.
        theme.setAccentColor(kDeviceAccent);
        theme.setAccentColor(kDeviceAccent);
        QCOMPARE(schemes.count(), 1);
        QCOMPARE(theme.deviceScheme(Brightness::light), deviceScheme(Brightness::light));
        QCOMPARE(theme.deviceScheme(Brightness::dark), deviceScheme(Brightness::dark));
        QCOMPARE(theme.darkDeviceSchemeVariant().value<ColorScheme>(), deviceScheme(Brightness::dark));

        // Withdrawing the accent is a change of its own: the count goes to 2 and no scheme is
        // offered any more.
        theme.setAccentColor(std::nullopt);
        QCOMPARE(schemes.count(), 2);
        QCOMPARE(theme.deviceScheme(Brightness::light), std::nullopt);

        // The call takes no value, so a second one has nothing new to tell and the signal comes
        // once.
        theme.setReady();
        theme.setReady();
        QCOMPARE(ready.count(), 1);
    }

    /// Both singletons as the root element reads them: bindings follow the controller's seed,
    /// mode and the system's appearance.
    void qmlSingletons()
    {
        Fixture fixture(Fixture::followingTheSystem);
        auto &[settings, store, system, controller] = fixture;
        // These static pointers lead the QML singletons to the objects of this test, so they are
        // set before any QML is created.
        ThemeControllerForeign::controller = &controller;
        SystemThemeForeign::systemTheme = &system;

        QQmlEngine engine;
        // Adds the resource root to the import path, where the engine can look for the Brizolet
        // module.
        engine.addImportPath(u":/"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Brizolet
            QtObject {
                readonly property bool darkMode: ThemeController.mode === ThemeController.Dark
                readonly property bool systemMode: ThemeController.mode === ThemeController.System
                readonly property bool dark: ThemeController.dark
                readonly property bool gradient: ThemeController.gradient
                readonly property bool systemDark: SystemTheme.dark
                readonly property colorScheme light: ThemeController.lightScheme
                function chooseDeviceColours() { ThemeController.seed = undefined }
                function chooseLight() { ThemeController.mode = ThemeController.Light }
            }
        )",
            QUrl(u"qrc:/test/Root.qml"_s));
        std::unique_ptr<QObject> root(component.create());
        // A mistake in the QML text shows up as a null object here, so the component's own error
        // text is printed with the failure.
        QVERIFY2(root, qPrintable(component.errorString()));

        QCOMPARE(root->property("systemMode").toBool(), true);
        QCOMPARE(root->property("dark").toBool(), false);
        QCOMPARE(root->property("gradient").toBool(), true);
        QCOMPARE(root->property("light").value<ColorScheme>(),
            ColorScheme::tonalSpot(0xFF0D5EAF, Brightness::light));

        // No QML is touched between these setters and the reads. The properties can only be right
        // if the change signals made the bindings run again.
        system.setAccentColor(kDeviceAccent);
        system.setDark(true);
        QCOMPARE(root->property("light").value<ColorScheme>(), deviceScheme(Brightness::light));
        QCOMPARE(root->property("systemDark").toBool(), true);
        QCOMPARE(root->property("dark").toBool(), true);

        controller.setSeed(QColor::fromRgba(kOrange));
        QCOMPARE(
            root->property("light").value<ColorScheme>(), ColorScheme::fidelity(kOrange, Brightness::light));

        // The function assigns undefined to the seed, which reaches the controller as no accent.
        // The light scheme returns to the device colours set above.
        QVERIFY(QMetaObject::invokeMethod(root.get(), "chooseDeviceColours"));
        QCOMPARE(controller.seed(), std::nullopt);
        QCOMPARE(root->property("light").value<ColorScheme>(), deviceScheme(Brightness::light));
        // The system is still dark at this point, so a false "dark" shows that the chosen mode
        // wins.
        QVERIFY(QMetaObject::invokeMethod(root.get(), "chooseLight"));
        QCOMPARE(controller.mode(), ThemeMode::light);
        QCOMPARE(root->property("dark").toBool(), false);
        controller.setMode(ThemeMode::dark);
        QCOMPARE(root->property("darkMode").toBool(), true);

        // The QML object goes first, while the singletons' targets still exist. The pointers are
        // cleared because they are static and would otherwise keep pointing at the fixture's
        // objects after this test.
        root.reset();
        ThemeControllerForeign::controller = nullptr;
        SystemThemeForeign::systemTheme = nullptr;
    }
};

// Unlike the guiless variant, this can create a GUI application object, which the Qt Quick import
// in the last test calls for.
QTEST_MAIN(TestThemeController)
#include "tst_theme_controller.moc"
