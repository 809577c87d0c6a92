#pragma once

#include "audio/radio_audio_handler.h"
#include "data/local_store.h"
#include "http_server.h"
#include "models/station.h"
#include "platform/file_dialogs.h"
#include "platform/system_theme.h"
#include "state/favorites_controller.h"
#include "state/favorites_transfer_ui.h"
#include "state/player_controller.h"
#include "state/stations_controller.h"
#include "state/theme_controller.h"
#include "temp_settings.h"
#include "virtual_clock.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace brizolet::test {

class FakeAudioPlayer;

/// The far side of the player for QML tests and the screenshot renderer: the fake audio player
/// and the virtual clock that drive the real handler and controller. QML sees it as `FakeAudio`.
class FakeAudio : public QObject {
    Q_OBJECT

public:
    FakeAudio(FakeAudioPlayer *player, VirtualClock *clock, QObject *parent = nullptr);

    /// A made-up station at an unreachable loopback address, id "test:<name>".
    Q_INVOKABLE [[nodiscard]] brizolet::Station station(const QString &name) const;
    Q_INVOKABLE void completeLoad();
    Q_INVOKABLE void failLoad();
    Q_INVOKABLE void sendTitle(const QString &title);
    /// Moves the virtual clock on, firing the handler's timers (retries, fades, sleep timer).
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE [[nodiscard]] bool hasPendingLoad() const;

private:
    FakeAudioPlayer *_player;
    VirtualClock *_clock;
};

/// The far side of the stations controller: one loopback server acting as the directory's
/// discovery host and mirror, and as the web copy of the built-in list (which it never has, so
/// the built-in list stays as shipped). QML sees it as `FakeDirectory`.
class FakeDirectory : public QObject {
    Q_OBJECT

public:
    static const QString stationsPath;

    explicit FakeDirectory(QObject *parent = nullptr);

    [[nodiscard]] HttpServer &server() { return _server; }

    /// The directory answers with `count` made-up stations named "Ραδιόφωνο <n>" at distinct
    /// addresses, after `delayMs`.
    Q_INVOKABLE void setStations(int count, int delayMs = 0);
    /// The directory answers with a server error.
    Q_INVOKABLE void setFailing();
    /// Requests for the station list so far.
    Q_INVOKABLE [[nodiscard]] int requestCount() const;

private:
    HttpServer _server;
};

/// A loopback server of playlist links for the custom station sheet. QML sees it as
/// `FakePlaylists`.
class FakePlaylists : public QObject {
    Q_OBJECT

public:
    explicit FakePlaylists(QObject *parent = nullptr);

    /// The address of `path` on this server.
    Q_INVOKABLE [[nodiscard]] QString url(const QString &path) const;
    /// Serves `body` at `path` after `delayMs`; any other path answers 404.
    Q_INVOKABLE void setAnswer(const QString &path, const QString &body, int delayMs = 0);
    /// Requests for `path` so far.
    Q_INVOKABLE [[nodiscard]] int requestCount(const QString &path) const;

private:
    HttpServer _server;
};

/// The file dialogs, answered by the test: each open or save takes the next answer given
/// (a chosen file by default). A chosen file to open is a temporary file holding the given
/// bytes; a save keeps what it would have written. QML sees it as `FakeFileDialogs`.
class FakeFileDialogs : public QObject, public FileDialogs {
    Q_OBJECT

public:
    explicit FakeFileDialogs(QObject *parent = nullptr);

    /// The next open dialog chooses a file holding `text` in UTF-8.
    Q_INVOKABLE void answerText(const QString &text);
    /// The next open dialog chooses a file holding these bytes, given in hexadecimal.
    Q_INVOKABLE void answerBytes(const QString &hex);
    /// The next dialog, open or save, is cancelled.
    Q_INVOKABLE void answerCancel();
    /// The next dialog, open or save, fails.
    Q_INVOKABLE void answerFailure();
    /// What the last save wrote, as UTF-8 text.
    Q_INVOKABLE [[nodiscard]] QString savedText() const { return QString::fromUtf8(_saved); }
    Q_INVOKABLE [[nodiscard]] int openCount() const { return _opens; }

    QCoro::Task<FileChoice> openFile(QObject *context, QString title, QString extension) override;
    QCoro::Task<FileChoice> saveFile(
        QObject *context, QString title, QString suggestedName, QByteArray bytes) override;

private:
    [[nodiscard]] FileChoice::Status _take();

    QTemporaryDir _dir;
    QByteArray _content;
    std::optional<FileChoice::Status> _next;
    QByteArray _saved;
    int _opens = 0;
};

/// The mouse pointer as the window system moves it. QML tests' own mouse functions hand their
/// events to the window directly, so Qt never learns where the pointer is, and what asks it
/// (an item becoming visible checks whether it lies under the pointer) sees none. QML sees it
/// as `Pointer`.
class Pointer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Moves the pointer to (x, y) of `item` and waits until its window has taken the move.
    Q_INVOKABLE void moveTo(QQuickItem *item, qreal x, qreal y);
};

/// Builds the state objects that screens read, the way start-up does, over a temporary
/// preferences file, a fake audio player on a virtual clock and a loopback directory, and hands
/// them to a QML engine (singletons and the `FakeAudio` / `FakeDirectory` / `FakePlaylists`
/// context properties).
class UiHarness {
public:
    UiHarness();
    ~UiHarness();
    UiHarness(const UiHarness &) = delete;
    UiHarness &operator=(const UiHarness &) = delete;

    /// Sets the toolkit style and loads the fonts; before the first engine.
    static void prepareApplication();
    /// Fresh state objects for `engine`; the previous ones go first.
    void attach(QQmlEngine *engine);
    /// Clears the singletons and destroys the state objects.
    void detach();

    [[nodiscard]] LocalStore *store() const { return _store.get(); }
    [[nodiscard]] StationsController *stations() const { return _stations.get(); }
    [[nodiscard]] FavoritesController *favorites() const { return _favorites.get(); }
    [[nodiscard]] PlayerController *player() const { return _player.get(); }
    [[nodiscard]] FakeFileDialogs *fileDialogs() const { return _fileDialogs.get(); }

private:
    TempSettings _settings;
    QTemporaryDir _cache;
    VirtualClock _clock;
    QNetworkAccessManager _client;
    std::unique_ptr<LocalStore> _store;
    std::unique_ptr<SystemTheme> _systemTheme;
    std::unique_ptr<ThemeController> _theme;
    std::unique_ptr<RadioAudioHandler> _handler;
    std::unique_ptr<PlayerController> _player;
    std::unique_ptr<FakeAudio> _fake;
    std::unique_ptr<FakeDirectory> _directory;
    std::unique_ptr<FakePlaylists> _playlists;
    std::unique_ptr<StationsController> _stations;
    std::unique_ptr<FavoritesController> _favorites;
    std::unique_ptr<FakeFileDialogs> _fileDialogs;
    std::unique_ptr<FavoritesTransferUi> _transfer;
    std::unique_ptr<Pointer> _pointer;
};

} // namespace brizolet::test
