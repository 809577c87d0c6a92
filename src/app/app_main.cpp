#include "app_main.h"

#include "audio/audio_backend.h"
#include "audio/deferred_audio_player.h"
#include "audio/radio_audio_handler.h"
#include "content/fonts.h"
#include "data/curated_repository.h"
#include "data/local_store.h"
#include "data/radio_browser_api.h"
#include "platform/media_session.h"
#include "platform/network_cache.h"
#include "platform/network_reachability.h"
#include "platform/sleep_watch.h"
#include "platform/system_file_dialogs.h"
#include "platform/system_theme.h"
#include "platform/system_theme_reader.h"
#include "state/favorites_transfer_ui.h"
#include "state/favorites_transfer_ui_qml.h"
#include "state/player_controller.h"
#include "state/player_controller_qml.h"
#include "state/saving_status.h"
#include "state/startup_stage.h"
#include "state/stations_controller.h"
#include "state/stations_controller_qml.h"
#include "state/theme_controller.h"
#include "util/clock.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

QCoro::Task<RadioAudioHandler *> _createAudioHandler(Clock &clock, QObject *owner)
{
    co_return new RadioAudioHandler(std::make_unique<DeferredAudioPlayer>(&createBackendPlayer), clock,
        { QStandardPaths::writableLocation(QStandardPaths::CacheLocation), u":/"_s }, owner);
}

} // namespace

QCoro::Task<void> main(QQuickView &view)
{
    QObject *const owner = QCoreApplication::instance();

    // 1. UI bindings: the toolkit style must be fixed before the first control is created. The
    // app's own screens are built on the bare templates; the style serves the platform's file
    // dialogs, which load it only when they open.
    QQuickStyle::setStyle(u"Material"_s);
    // The toolkit's own texts stay in its English; every text of the app itself is Greek.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ensureBundledFonts();

    // 2.–3. The audio engine, which lives for the whole run. Its library (GStreamer and the player
    // on it) and GStreamer's plugin scan load on a worker thread after the first frame (below):
    // they would hold that frame back, and the player waits for them only when it loads its first
    // stream.
    auto *clock = new SystemClock(owner);
    RadioAudioHandler *audio = co_await _createAudioHandler(*clock, owner);

    // 4. Preferences store, read in full here; later reads are from memory.
    auto *settings
        = new QSettings(QSettings::IniFormat, QSettings::UserScope, u"Brizolet"_s, u"brizolet"_s, owner);

    // 5. The shared HTTP client and the directory client over it, the store, the curated list.
    auto *http = new QNetworkAccessManager(owner);
    auto api = std::make_unique<RadioBrowserApi>(http);
    // The curated list's web copy is a cache: it lives in the cache folder, beside the logos.
    auto *store = new LocalStore(settings,
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/curated-stations.json"_s, owner);
    auto repository = std::make_unique<CuratedRepository>();
    // Changes that cannot reach the disk stay in memory; the window tells the listener.
    SavingStatus::instance = new SavingStatus(store, owner);

    // 6. The stations controller reads the all-stations switch, the favorites controller the
    // favorites and the card size; 7. the curated list is in memory before the first frame, while
    // its web refresh (and the directory, when the all-stations switch was left on) go on in the
    // background once the frame is out.
    auto *stations = new StationsController(std::move(repository), std::move(api), store, owner);
    auto *favorites = new FavoritesController(*stations, store, owner);
    co_await stations->loadCurated(false);
    // What the first frame does not show (the other tab, the full player) is built once that
    // frame is out; the rest that start-up holds back goes in the one handler below.
    StartupStage::instance = new StartupStage(owner);

    // 8. The last station, in its newest curated version when the list still has it.
    const std::optional<Station> lastStation = store->loadLastStation();
    const std::optional<Station> initialStation
        = lastStation ? std::optional(stations->latest(*lastStation)) : std::nullopt;

    // 9. The state objects that every screen reads. The system's light/dark setting and accent
    // colours arrive on the event loop and follow changes live.
    StationsControllerSingleton::instance = stations;
    FavoritesControllerSingleton::instance = favorites;
    auto *systemTheme = new SystemTheme(owner);
    followSystemTheme(systemTheme);
    SystemThemeForeign::systemTheme = systemTheme;
    ThemeControllerForeign::controller = new ThemeController(store, systemTheme, owner);
    PlayerControllerSingleton::instance = new PlayerController(*audio, *store, *clock, initialStation, owner);
    // Favorites moving between devices: files through the desktop's file chooser, QR codes.
    FavoritesTransferUiSingleton::instance
        = new FavoritesTransferUi(*favorites, systemFileDialogs(owner), owner);
    // The desktop's media keys and now-playing view, where the platform has them.
    MediaSessionHooks sessionHooks;
    sessionHooks.raise = [window = QPointer<QQuickView>(&view)] {
        if (!window)
            return;
        window->show();
        window->raise();
        window->requestActivate();
    };
    sessionHooks.quit = &QCoreApplication::quit;
    attachMediaSession(*audio, *PlayerControllerSingleton::instance, std::move(sessionHooks), owner);
    // Everything that would compete with the first frame starts once it is out: the audio
    // backend's plugin scan; the curated list's refresh and the directory (name lookups, proxy
    // settings, TLS); the watches for the network coming back and the computer waking, which
    // recover playback without the listener asking.
    QObject::connect(
        StartupStage::instance, &StartupStage::firstFrameShown, owner,
        [audio, stations, owner] {
            startAudioBackend();
            stations->startBackgroundWork();
            auto *network = new NetworkReachability(owner);
            audio->setNetworkReachable(network->reachable());
            QObject::connect(network, &NetworkReachability::reachableChanged, audio,
                &RadioAudioHandler::setNetworkReachable);
            auto *sleep = new SleepWatch(owner);
            QObject::connect(
                sleep, &SleepWatch::sleepingChanged, audio, &RadioAudioHandler::setSystemSleeping);
        },
        Qt::SingleShotConnection);
    StartupStage::instance->waitForFirstFrame(&view);

    // 10. The root element.
    QQmlEngine *engine = view.engine();
    engine->addImportPath(u":/"_s);
    engine->setNetworkAccessManagerFactory(new CachedNetworkAccessFactory({}, owner));
    view.setSource(QUrl(u"qrc:/Brizolet/ui/BrizoletApp.qml"_s));
    if (view.status() != QQuickView::Ready)
        throw std::runtime_error("The root element could not be created");
}

} // namespace brizolet
