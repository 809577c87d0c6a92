/*
 * Builds the application's state controllers around scripted fakes, so that QML tests run them
 * with controlled audio, time, HTTP answers and file dialogs. Attaching an engine creates the
 * objects from the store upwards, publishes the controllers through static singleton pointers and
 * hands the fakes to QML as context properties. A test then scripts a fake, and the controllers
 * meet the result through the interface they were constructed with. Detaching interrupts a waiting
 * load, clears the static pointers and destroys the objects, users first. Attaching begins with a
 * detach, so one harness can serve several engines in turn.
 */
#include "ui_harness.h"

#include "content/fonts.h"
#include "coro_wait.h"
#include "data/curated_repository.h"
#include "data/radio_browser_api.h"
#include "fake_audio_player.h"
#include "state/favorites_transfer_ui_qml.h"
#include "state/player_controller_qml.h"
#include "state/stations_controller_qml.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace brizolet::test {

FakeAudio::FakeAudio(FakeAudioPlayer *player, VirtualClock *clock, QObject *parent)
    : QObject(parent)
    , _player(player)
    , _clock(clock)
{ }

Station FakeAudio::station(const QString &name) const
{
    return Station(u"test:"_s + name, name, u"http://127.0.0.1:9/"_s + name,
        { .frequency = u"99.5"_s, .city = u"Αθήνα"_s });
}

void FakeAudio::completeLoad()
{
    _player->completeLoad();
}
void FakeAudio::failLoad()
{
    _player->failLoad();
}
void FakeAudio::sendTitle(const QString &title)
{
    _player->sendTitle(title);
}
// Moves the clock that the handler and the player controller also received, so time-dependent
// behaviour is stepped without real waiting.
void FakeAudio::advance(int ms)
{
    _clock->advance(std::chrono::milliseconds(ms));
}
bool FakeAudio::hasPendingLoad() const
{
    return _player->hasPendingLoad();
}

const QString FakeDirectory::stationsPath = u"/json/stations/bycountrycodeexact/GR"_s;

FakeDirectory::FakeDirectory(QObject *parent)
    : QObject(parent)
{
    // The directory client is given this same server for discovery and as fallback; discovery gets
    // a valid but empty list.
    _server.setAnswer(u"/json/servers"_s, Answer::ok("[]"));
    setStations(20);
}

// Replaces the previous answer, including a failing one; a count of 0 gives an empty array. Tags
// and region follow from the number: 1 is news in Attica, 2 is music,pop in Attica, 3 is news in
// Thessaloniki, 6 is music,pop in Thessaloniki.
void FakeDirectory::setStations(int count, int delayMs)
{
    QJsonArray records;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        records.append(QJsonObject {
            { u"stationuuid"_s, u"uuid-"_s + n },
            { u"name"_s, u"Ραδιόφωνο "_s + n },
            { u"url_resolved"_s, u"http://127.0.0.1:9/directory/"_s + n },
            { u"favicon"_s, QString() },
            { u"tags"_s, i % 2 ? u"news"_s : u"music,pop"_s },
            { u"state"_s, i % 3 ? u"Attica"_s : u"Thessaloniki"_s },
        });
    }
    Answer answer = Answer::ok(QJsonDocument(records).toJson(QJsonDocument::Compact));
    answer.delay = std::chrono::milliseconds(delayMs);
    _server.setAnswer(stationsPath, answer);
}

// Stays in force until the next setStations.
void FakeDirectory::setFailing()
{
    _server.setAnswer(stationsPath, Answer::withStatus(500));
}

// Host discovery requests are not counted, as they go to another path.
int FakeDirectory::requestCount() const
{
    return _server.requestCount(stationsPath.toLatin1());
}

FakePlaylists::FakePlaylists(QObject *parent)
    : QObject(parent)
{ }

QString FakePlaylists::url(const QString &path) const
{
    return _server.url(path).toString();
}

// A path that was given no answer yields 404.
void FakePlaylists::setAnswer(const QString &path, const QString &body, int delayMs)
{
    Answer answer = Answer::ok(body.toUtf8(), "audio/x-scpls");
    answer.delay = std::chrono::milliseconds(delayMs);
    _server.setAnswer(path, answer);
}

int FakePlaylists::requestCount(const QString &path) const
{
    return _server.requestCount(path.toUtf8());
}

FakeFileDialogs::FakeFileDialogs(QObject *parent)
    : QObject(parent)
{ }

void FakeFileDialogs::answerText(const QString &text)
{
    _content = text.toUtf8();
    _next = FileChoice::Status::chosen;
}

// Hex lets QML supply bytes that are not valid UTF-8: "ff41" becomes the two bytes FF and 41.
void FakeFileDialogs::answerBytes(const QString &hex)
{
    _content = QByteArray::fromHex(hex.toLatin1());
    _next = FileChoice::Status::chosen;
}

void FakeFileDialogs::answerCancel()
{
    _next = FileChoice::Status::cancelled;
}

void FakeFileDialogs::answerFailure()
{
    _next = FileChoice::Status::failed;
}

// An outcome serves one dialog, open or save; without one the dialog counts as chosen. The content
// is not reset, so a later open offers the same bytes again.
FileChoice::Status FakeFileDialogs::_take()
{
    const FileChoice::Status status = _next.value_or(FileChoice::Status::chosen);
    _next.reset();
    return status;
}

QCoro::Task<FileChoice> FakeFileDialogs::openFile(QObject *, QString, QString extension)
{
    ++_opens;
    const FileChoice::Status status = _take();
    if (status != FileChoice::Status::chosen)
        co_return FileChoice { status, {} };
    // Cancelled and failed opens are counted too: after one cancel, the next file is "chosen-2".
    // The changing number keeps earlier files from being overwritten.
    const QString path = _dir.filePath(u"chosen-%1."_s.arg(_opens) + extension);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(_content) != _content.size())
        co_return FileChoice::failed();
    // Leaving the body destroys the file object before the caller resumes, which flushes and
    // closes it, so the whole content is on disk by then.
    co_return FileChoice::chosen(path);
}

QCoro::Task<FileChoice> FakeFileDialogs::saveFile(QObject *, QString, QString suggestedName, QByteArray bytes)
{
    const FileChoice::Status status = _take();
    if (status != FileChoice::Status::chosen)
        co_return FileChoice { status, {} };
    // The bytes are only kept in memory; nothing is written at the returned path. A cancelled or
    // failed save leaves the earlier bytes in place.
    _saved = bytes;
    co_return FileChoice::chosen(_dir.filePath(suggestedName));
}

UiHarness::UiHarness() = default;

UiHarness::~UiHarness()
{
    detach();
}

void UiHarness::prepareApplication()
{
    // The style has to be chosen before QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(u"Material"_s);
    loadBundledFonts();
}

void UiHarness::attach(QQmlEngine *engine)
{
    detach();
    engine->addImportPath(u":/"_s);
    // The settings file belongs to the harness and outlasts a detach, so preferences stored under
    // one engine are seen by the next.
    _store = std::make_unique<LocalStore>(_settings.settings());
    _systemTheme = std::make_unique<SystemTheme>();
    _systemTheme->setReady();
    SystemThemeForeign::systemTheme = _systemTheme.get();
    _theme = std::make_unique<ThemeController>(_store.get(), _systemTheme.get());
    ThemeControllerForeign::controller = _theme.get();

    auto player = std::make_unique<FakeAudioPlayer>();
    // Taken before ownership moves to the handler; it is valid only while the handler keeps the
    // player.
    FakeAudioPlayer *fakePlayer = player.get();
    _handler = std::make_unique<RadioAudioHandler>(
        std::move(player), _clock, RadioAudioHandler::Artwork { _cache.path(), u":/"_s });
    _player = std::make_unique<PlayerController>(*_handler, *_store, _clock, std::nullopt);
    PlayerControllerSingleton::instance = _player.get();
    _fake = std::make_unique<FakeAudio>(fakePlayer, &_clock);
    engine->rootContext()->setContextProperty(u"FakeAudio"_s, _fake.get());

    // The built-in list as shipped; the directory from the loopback server, with short time
    // limits so that nothing waits long on it.
    _directory = std::make_unique<FakeDirectory>();
    // One server stands behind both sources. It has no answer set here for the remote curated
    // list, so that request gets 404 until a test sets one.
    HttpServer &server = _directory->server();
    _stations = std::make_unique<StationsController>(
        std::make_unique<CuratedRepository>(CuratedRepository::Options {
            .remoteUrl = server.url(u"/stations.json"_s),
            .timeLimit = std::chrono::seconds(2),
        }),
        std::make_unique<RadioBrowserApi>(&_client,
            RadioBrowserSettings {
                .discoveryHost = server.host(),
                .fallbackHosts = { server.host() },
                .scheme = u"http"_s,
                .timeLimit = std::chrono::seconds(3),
                .shuffle = [](QStringList &) {},
            }),
        _store.get());
    if (!wait(_stations->loadCurated()).ok())
        qFatal("The built-in station list could not be read");
    _favorites = std::make_unique<FavoritesController>(*_stations, _store.get());
    StationsControllerSingleton::instance = _stations.get();
    FavoritesControllerSingleton::instance = _favorites.get();
    engine->rootContext()->setContextProperty(u"FakeDirectory"_s, _directory.get());
    _playlists = std::make_unique<FakePlaylists>();
    engine->rootContext()->setContextProperty(u"FakePlaylists"_s, _playlists.get());

    _fileDialogs = std::make_unique<FakeFileDialogs>();
    _transfer = std::make_unique<FavoritesTransferUi>(*_favorites, *_fileDialogs);
    FavoritesTransferUiSingleton::instance = _transfer.get();
    engine->rootContext()->setContextProperty(u"FakeFileDialogs"_s, _fileDialogs.get());
    _pointer = std::make_unique<Pointer>();
    engine->rootContext()->setContextProperty(u"Pointer"_s, _pointer.get());
}

void Pointer::moveTo(QQuickItem *item, qreal x, qreal y)
{
    if (!item || !item->window())
        return;
    QQuickWindow *window = item->window();
    // Item to scene to screen: point (5, 5) of an unscaled item at (100, 40), in a window whose
    // content starts at (200, 300), becomes (305, 345).
    const QPoint global = window->mapToGlobal(item->mapToScene(QPointF(x, y))).toPoint();
    QCursor::setPos(window->screen(), global);
    // The platform queues the move; once delivered, the pointer's position is the application's.
    QCoreApplication::processEvents();
}

void UiHarness::detach()
{
    // A load still waiting in the fake player would keep the handler's coroutine suspended for
    // ever; stopping interrupts it so that everything ends before the objects go.
    if (_handler && _fake && _fake->hasPendingLoad())
        (void)wait(_handler->stop());
    // Cleared while the objects still exist, so nothing reaches a destroyed controller through
    // them.
    StationsControllerSingleton::instance = nullptr;
    FavoritesControllerSingleton::instance = nullptr;
    PlayerControllerSingleton::instance = nullptr;
    ThemeControllerForeign::controller = nullptr;
    SystemThemeForeign::systemTheme = nullptr;
    FavoritesTransferUiSingleton::instance = nullptr;
    // Users before what they use.
    _pointer.reset();
    _transfer.reset();
    _fileDialogs.reset();
    _favorites.reset();
    _stations.reset();
    _playlists.reset();
    _directory.reset();
    // Goes before the handler, which owns the player this points to.
    _fake.reset();
    _player.reset();
    _handler.reset();
    _theme.reset();
    _systemTheme.reset();
    _store.reset();
}

} // namespace brizolet::test
