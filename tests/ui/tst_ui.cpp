#include "audio/radio_audio_handler.h"
#include "content/fonts.h"
#include "data/local_store.h"
#include "fake_audio_player.h"
#include "platform/system_theme.h"
#include "state/player_controller.h"
#include "state/player_controller_qml.h"
#include "state/theme_controller.h"
#include "temp_settings.h"
#include "virtual_clock.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

namespace brizolet::test {

/// The far side of the player for QML tests: the fake audio player and the virtual clock that
/// drive the real handler and controller.
class FakeAudio : public QObject {
    Q_OBJECT

public:
    FakeAudio(FakeAudioPlayer *player, VirtualClock *clock, QObject *parent = nullptr)
        : QObject(parent)
        , _player(player)
        , _clock(clock)
    { }

    Q_INVOKABLE [[nodiscard]] brizolet::Station station(const QString &name) const
    {
        return Station(u"test:"_s + name, name, u"http://127.0.0.1:9/"_s + name,
            { .frequency = u"99.5"_s, .city = u"Αθήνα"_s });
    }
    Q_INVOKABLE void completeLoad() { _player->completeLoad(); }
    Q_INVOKABLE void failLoad() { _player->failLoad(); }
    Q_INVOKABLE void sendTitle(const QString &title) { _player->sendTitle(title); }
    Q_INVOKABLE void advance(int ms) { _clock->advance(std::chrono::milliseconds(ms)); }
    Q_INVOKABLE [[nodiscard]] bool hasPendingLoad() const { return _player->hasPendingLoad(); }

private:
    FakeAudioPlayer *_player;
    VirtualClock *_clock;
};

/// Builds the state objects that screens read, over a temporary preferences file and a fake
/// audio player, the way start-up does.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(u"Material"_s);
        loadBundledFonts();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(u":/"_s);
        _store = std::make_unique<LocalStore>(_settings.settings());
        _systemTheme = std::make_unique<SystemTheme>();
        _systemTheme->setReady();
        SystemThemeForeign::systemTheme = _systemTheme.get();
        _theme = std::make_unique<ThemeController>(_store.get());
        ThemeControllerForeign::controller = _theme.get();

        auto player = std::make_unique<FakeAudioPlayer>();
        FakeAudioPlayer *fakePlayer = player.get();
        _handler = std::make_unique<RadioAudioHandler>(
            std::move(player), _clock, RadioAudioHandler::Artwork { _cache.path(), u":/"_s });
        _player = std::make_unique<PlayerController>(*_handler, *_store, _clock, std::nullopt);
        PlayerControllerSingleton::instance = _player.get();
        _fake = std::make_unique<FakeAudio>(fakePlayer, &_clock);
        engine->rootContext()->setContextProperty(u"FakeAudio"_s, _fake.get());
    }

    void cleanupTestCase()
    {
        PlayerControllerSingleton::instance = nullptr;
        ThemeControllerForeign::controller = nullptr;
        SystemThemeForeign::systemTheme = nullptr;
    }

private:
    TempSettings _settings;
    QTemporaryDir _cache;
    VirtualClock _clock;
    std::unique_ptr<LocalStore> _store;
    std::unique_ptr<SystemTheme> _systemTheme;
    std::unique_ptr<ThemeController> _theme;
    std::unique_ptr<RadioAudioHandler> _handler;
    std::unique_ptr<PlayerController> _player;
    std::unique_ptr<FakeAudio> _fake;
};

} // namespace brizolet::test

QUICK_TEST_MAIN_WITH_SETUP(ui, brizolet::test::Setup)
#include "tst_ui.moc"
