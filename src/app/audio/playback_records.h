#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace brizolet {

/// The processing state the audio engine publishes; a stream that ended shows as idle.
enum class AudioProcessingState { idle, loading, buffering, ready, error };

/// What a media-session button does.
enum class MediaAction { play, pause, stop };

/// The media session's standard glyph for a control.
enum class MediaIcon { play, stop };

/// Why playback stopped on its own; the screens word it.
enum class PlaybackError {
    /// The station could not be reached, even after the retries.
    stationUnreachable,
};

struct MediaControl {
    MediaAction action = MediaAction::play;
    MediaIcon icon = MediaIcon::play;

    [[nodiscard]] bool operator==(const MediaControl &) const = default;
};

/// The playback state in the form a media session takes.
struct PlaybackState {
    AudioProcessingState processingState = AudioProcessingState::idle;
    bool playing = false;
    QList<MediaControl> controls;
    QList<MediaAction> systemActions;
    QList<int> compactActionIndices;
    std::optional<PlaybackError> error;

    [[nodiscard]] bool operator==(const PlaybackState &) const = default;
};

/// What is playing, in the form a media session takes.
struct MediaItem {
    QString id;
    QString title;
    QString artist;
    std::optional<QUrl> artUri;
    bool playable = true;
    bool live = true;
    /// "stationId" always; "song" only while a song is known.
    QVariantMap extras;

    [[nodiscard]] bool operator==(const MediaItem &) const = default;
};

} // namespace brizolet

Q_DECLARE_METATYPE(brizolet::PlaybackState)
Q_DECLARE_METATYPE(brizolet::MediaItem)
