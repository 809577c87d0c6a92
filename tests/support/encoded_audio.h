#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace brizolet::test {

enum class AudioFormat {
    mp3,
    /// MP3 at 32 kbit/s, mono at 22.05 kHz, as talk and small local stations send.
    mp3Low,
    aacAdts,
    oggVorbis,
    oggOpus,
};

/// A 440 Hz tone of about `seconds`, encoded by GStreamer on first use and kept for the process.
/// MP3 is 128 kbit/s (the low one 32 kbit/s) constant bit rate, so its bytes can be paced and looped as a
/// live stream.
[[nodiscard]] QByteArray encodedTone(AudioFormat format, int seconds = 10);

/// The same tone as an HLS presentation of one-second AAC segments in MPEG-TS: file name ("playlist.m3u8"
/// and its segments) to contents.
[[nodiscard]] QHash<QString, QByteArray> hlsTone(int seconds = 4);

} // namespace brizolet::test
