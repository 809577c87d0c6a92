#pragma once

#include "audio/playback_records.h"
#include "platform/media_session.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace brizolet {

class PlayerController;
class RadioAudioHandler;

/// The MPRIS 2 media session on a D-Bus connection: the root interface (identity, raise, quit)
/// and the player interface, whose status and metadata follow the handler's published playback
/// state and media item and whose volume is the controller's. Every change of a property is
/// announced with PropertiesChanged, holding only what changed.
class MprisService : public QObject {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.mpris.MediaPlayer2.brizolet");
    static inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
    static inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    /// The track id that stands for no track at all.
    static inline const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    /// Track ids are this prefix followed by the escaped station id.
    static inline const QString trackPrefix = QStringLiteral("/app/brizolet/station/");

    /// Exports the object and takes the bus name. Null when the connection is down or another
    /// client holds the name.
    [[nodiscard]] static std::unique_ptr<MprisService> publish(QDBusConnection bus,
        RadioAudioHandler &handler, PlayerController &controller, MediaSessionHooks hooks);
    /// Gives the name back and withdraws the object.
    ~MprisService() override;

    /// The track id of a station: every byte of the id's UTF-8 outside [A-Za-z0-9] becomes "_"
    /// and two upper-case hex digits, so any id gives a valid object path and different ids
    /// never share one. An empty id becomes a lone "_", which no escape produces.
    [[nodiscard]] static QDBusObjectPath trackIdOf(const QString &stationId);

    // Read and called by the exported interfaces.
    [[nodiscard]] QString playbackStatus() const;
    [[nodiscard]] QVariantMap metadata() const;
    [[nodiscard]] double volume() const;
    void setVolume(double volume);
    void play();
    void pause();
    void playPause();
    void stop();
    void raise();
    void quit();

private:
    MprisService(QDBusConnection bus, RadioAudioHandler &handler, PlayerController &controller,
        MediaSessionHooks hooks);

    void _scheduleAnnouncement();
    /// Compares the player's state with what was last announced and announces the difference.
    void _announceChanges();
    [[nodiscard]] bool _active() const;

    QDBusConnection _bus;
    RadioAudioHandler &_handler;
    PlayerController &_controller;
    MediaSessionHooks _hooks;

    bool _announcementPending = false;
    bool _announcedPlaying = false;
    std::optional<MediaItem> _announcedItem;
    double _announcedVolume = 0.0;
};

} // namespace brizolet
