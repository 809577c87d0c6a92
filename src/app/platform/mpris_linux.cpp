/*
 * Publishes the player on D-Bus under the MPRIS interfaces. Two adaptors turn D-Bus calls and
 * property reads into calls on MprisService, which reads the handler and the controller and acts
 * through the controller or the hooks. In the other direction, change signals from both lead to
 * one queued announcement, which compares the present state with what was last announced and sends
 * the differences as PropertiesChanged. attachMediaSession is the entry point; it relies on
 * publish for the bus registration and then gives the service to its parent.
 */
#include "platform/mpris_linux.h"

#include "audio/radio_audio_handler.h"
#include "build_config.h"
#include "state/player_controller.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

/// org.mpris.MediaPlayer2: who the player is and what the desktop may ask of its window.
class RootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity CONSTANT)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry CONSTANT)
    Q_PROPERTY(bool CanRaise READ yes CONSTANT)
    Q_PROPERTY(bool CanQuit READ yes CONSTANT)
    Q_PROPERTY(bool HasTrackList READ no CONSTANT)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none CONSTANT)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none CONSTANT)

public:
    explicit RootAdaptor(MprisService *service)
        : QDBusAbstractAdaptor(service)
        , _service(service)
    { }

    [[nodiscard]] static QString identity() { return u"Μπουλάκι"_s; }
    /// The host names its desktop file after the app id the same way.
    [[nodiscard]] static QString desktopEntry() { return QString::fromUtf16(build::appId) + u".Brizolet"_s; }
    [[nodiscard]] static bool yes() { return true; }
    [[nodiscard]] static bool no() { return false; }
    [[nodiscard]] static QStringList none() { return {}; }

public Q_SLOTS:
    void Raise() { _service->raise(); }
    void Quit() { _service->quit(); }

private:
    // Stays valid because the adaptor is a child of the service and is deleted with it.
    MprisService *_service;
};

/// org.mpris.MediaPlayer2.Player for a live stream: play and stop, no seeking, no track list.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate CONSTANT)
    Q_PROPERTY(double MaximumRate READ rate CONSTANT)
    Q_PROPERTY(bool CanPlay READ yes CONSTANT)
    Q_PROPERTY(bool CanPause READ yes CONSTANT)
    Q_PROPERTY(bool CanControl READ yes CONSTANT)
    Q_PROPERTY(bool CanSeek READ no CONSTANT)
    Q_PROPERTY(bool CanGoNext READ no CONSTANT)
    Q_PROPERTY(bool CanGoPrevious READ no CONSTANT)

public:
    explicit PlayerAdaptor(MprisService *service)
        : QDBusAbstractAdaptor(service)
        , _service(service)
    { }

    [[nodiscard]] QString playbackStatus() const { return _service->playbackStatus(); }
    [[nodiscard]] QVariantMap metadata() const { return _service->metadata(); }
    [[nodiscard]] double volume() const { return _service->volume(); }
    void setVolume(double volume) { _service->setVolume(volume); }
    [[nodiscard]] static qlonglong position() { return 0; }
    // Also serves as minimum and maximum, which tells clients that the rate is fixed.
    [[nodiscard]] static double rate() { return 1.0; }
    // The only rate is 1; a request for another is ignored.
    static void setRate(double) { }
    [[nodiscard]] static bool yes() { return true; }
    [[nodiscard]] static bool no() { return false; }

public Q_SLOTS:
    void Play() { _service->play(); }
    void Pause() { _service->pause(); }
    void PlayPause() { _service->playPause(); }
    void Stop() { _service->stop(); }
    // A live stream has no next, previous or position, and the player opens no outside address.
    void Next() { }
    void Previous() { }
    void Seek(qlonglong Offset) { Q_UNUSED(Offset) }
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
    {
        Q_UNUSED(TrackId)
        Q_UNUSED(Position)
    }
    void OpenUri(const QString &Uri) { Q_UNUSED(Uri) }

private:
    MprisService *_service;
};

// D-Bus also allows the underscore in a path element, but trackIdOf uses it as its escape mark, so
// it is left out here and gets escaped itself.
bool isPathCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

std::unique_ptr<MprisService> MprisService::publish(
    QDBusConnection bus, RadioAudioHandler &handler, PlayerController &controller, MediaSessionHooks hooks)
{
    if (!bus.isConnected())
        return nullptr;
    std::unique_ptr<MprisService> service(new MprisService(bus, handler, controller, std::move(hooks)));
    // The object is in place before the name appears, so no client sees the name without it.
    if (!bus.registerObject(objectPath, service.get(), QDBusConnection::ExportAdaptors))
        return nullptr;
    // This fails, for example, when another process already owns the name; the object is then
    // withdrawn, and the caller gets null.
    if (!bus.registerService(serviceName)) {
        bus.unregisterObject(objectPath);
        return nullptr;
    }
    return service;
}

// The announced values start as the current ones, so the first signal carries only what changed
// since then; clients get the starting values by reading the properties.
MprisService::MprisService(
    QDBusConnection bus, RadioAudioHandler &handler, PlayerController &controller, MediaSessionHooks hooks)
    : _bus(std::move(bus))
    , _handler(handler)
    , _controller(controller)
    , _hooks(std::move(hooks))
    , _announcedPlaying(handler.playbackState().playing)
    , _announcedItem(handler.mediaItem())
    , _announcedVolume(controller.volume())
{
    // The adaptors attach themselves as children of this object, which owns them. They must exist
    // before publish registers the object, because ExportAdaptors exports the adaptors found on
    // it.
    new RootAdaptor(this);
    new PlayerAdaptor(this);
    connect(&_handler, &RadioAudioHandler::playbackStateChanged, this, &MprisService::_scheduleAnnouncement);
    connect(&_handler, &RadioAudioHandler::mediaItemChanged, this, &MprisService::_scheduleAnnouncement);
    connect(&_controller, &PlayerController::changed, this, &MprisService::_scheduleAnnouncement);
}

MprisService::~MprisService()
{
    // While the application object goes, the bus connection may already be shut; the bus frees
    // the name with the connection anyway.
    if (QCoreApplication::closingDown())
        return;
    // The reverse of the order in publish: the name goes first, so it is never visible without its
    // object.
    _bus.unregisterService(serviceName);
    _bus.unregisterObject(objectPath);
}

// Escapes each UTF-8 byte other than a letter or digit as an underscore and two hex digits:
// "rb:a-1" ends the path as "rb_3Aa_2D1". An empty id becomes a lone underscore, since a path
// element may not be empty, and no escaped id can equal it.
QDBusObjectPath MprisService::trackIdOf(const QString &stationId)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString path = trackPrefix;
    const QByteArray bytes = stationId.toUtf8();
    if (bytes.isEmpty())
        path += u'_';
    for (const char c : bytes) {
        if (isPathCharacter(c)) {
            path += QLatin1Char(c);
        } else {
            // A plain char may be negative for bytes above 127, which would give a wrong table
            // index; the Greek letter "α" correctly becomes "_CE_B1".
            const auto byte = static_cast<unsigned char>(c);
            path += u'_';
            path += QLatin1Char(hex[byte >> 4]);
            path += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return QDBusObjectPath(path);
}

QString MprisService::playbackStatus() const
{
    return _handler.playbackState().playing ? u"Playing"_s : u"Stopped"_s;
}

QVariantMap MprisService::metadata() const
{
    const std::optional<MediaItem> &item = _handler.mediaItem();
    // With no item the map still names a track, the special path for none, and carries nothing
    // else.
    if (!item)
        return { { u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(noTrack)) } };
    QVariantMap map {
        { u"mpris:trackid"_s, QVariant::fromValue(trackIdOf(item->extras.value(u"stationId"_s).toString())) },
        { u"xesam:title"_s, item->title },
        // The app itself is the album of every station.
        { u"xesam:album"_s, RootAdaptor::identity() },
    };
    if (!item->artist.isEmpty())
        map.insert(u"xesam:artist"_s, QStringList { item->artist });
    if (item->artUri)
        map.insert(u"mpris:artUrl"_s, item->artUri->toString(QUrl::FullyEncoded));
    return map;
}

double MprisService::volume() const
{
    return _controller.volume();
}

void MprisService::setVolume(double volume)
{
    // Any client on the bus may send this; a level that is not a number has no meaning.
    if (std::isnan(volume))
        return;
    _controller.setVolume(volume);
}

// Connecting counts as active: Play during a connection attempt must not toggle it off, and Stop
// must be able to end it.
bool MprisService::_active() const
{
    const PlayerStatus status = _controller.status();
    return status == PlayerStatus::playing || status == PlayerStatus::connecting;
}

// The controller is driven through toggle, so the check makes this one-way: a second Play does
// nothing instead of stopping the stream. stop has the opposite check.
void MprisService::play()
{
    if (!_active())
        _controller.toggle();
}

void MprisService::pause()
{
    // A live stream cannot wait where it was: pausing stops it.
    stop();
}

void MprisService::playPause()
{
    _controller.toggle();
}

void MprisService::stop()
{
    if (_active())
        _controller.toggle();
}

void MprisService::raise()
{
    // Calling an empty std::function throws, so an unset hook is skipped; quit does the same.
    if (_hooks.raise)
        _hooks.raise();
}

void MprisService::quit()
{
    if (_hooks.quit)
        _hooks.quit();
}

void MprisService::_scheduleAnnouncement()
{
    // A start publishes the media item and then the state; the desktop hears both in one message.
    if (_announcementPending)
        return;
    _announcementPending = true;
    // Queued, so it runs from the event loop after the current changes are done. With this object
    // as context, the call is dropped if the service is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before announcing, so that a change arriving meanwhile queues a new
            // announcement.
            _announcementPending = false;
            _announceChanges();
        },
        Qt::QueuedConnection);
}

// Only the state at this moment counts: if playback started and stopped again since the last
// announcement, the status is equal and is left out. The controller's changed signal may also come
// for other reasons, and then nothing is sent.
void MprisService::_announceChanges()
{
    QVariantMap changed;
    const bool playing = _handler.playbackState().playing;
    if (playing != _announcedPlaying) {
        _announcedPlaying = playing;
        changed.insert(u"PlaybackStatus"_s, playbackStatus());
    }
    if (_handler.mediaItem() != _announcedItem) {
        _announcedItem = _handler.mediaItem();
        changed.insert(u"Metadata"_s, metadata());
    }
    const double level = _controller.volume();
    if (level != _announcedVolume) {
        _announcedVolume = level;
        changed.insert(u"Volume"_s, level);
    }
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    // The arguments are the interface, the new values and the names of properties invalidated
    // without a value; the last list is empty because each change carries its value.
    signal << playerInterface << changed << QStringList();
    _bus.send(signal);
}

QObject *attachMediaSession(
    RadioAudioHandler &handler, PlayerController &controller, MediaSessionHooks hooks, QObject *parent)
{
    std::unique_ptr<MprisService> service
        = MprisService::publish(QDBusConnection::sessionBus(), handler, controller, std::move(hooks));
    if (!service)
        return nullptr;
    // The parent takes over ownership here, and release keeps the unique_ptr from deleting the
    // service as well.
    service->setParent(parent);
    return service.release();
}

} // namespace brizolet

#include "mpris_linux.moc"
