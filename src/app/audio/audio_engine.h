#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <string>

namespace brizolet {

class AudioPlayer;

/// What the audio engine library (GStreamer and the player on it, brizolet_audio_gst) offers the
/// core, which loads it at run time (AudioBackend): the program then maps nothing of GStreamer
/// until the engine is wanted. One table behind one plain C name; the engine's player is an
/// AudioPlayer, whose class the loading program provides.
struct AudioEngine {
    /// Starts GStreamer and scans its plugin registry, once per process; blocks. Empty when the
    /// engine is ready, else what went wrong.
    std::string (*load)();
    /// Brings in the plugins a first station goes through; after a load that succeeded.
    void (*warmUp)();
    /// A new player, owned by the caller; after a load that succeeded.
    AudioPlayer *(*createPlayer)();
};

/// The name of the engine library's `const AudioEngine *()` entry point.
inline constexpr char kAudioEngineEntry[] = "brizolet_audio_engine";

/// ICY declares no character set. GStreamer keeps valid UTF-8 and converts other titles with this
/// encoding, which is what Greek stations that do not send UTF-8 use. GStreamer reads it from the
/// environment on every title, so it must be in place before any GStreamer thread exists; the
/// core sets it on the main thread before the engine loads on a worker.
inline void prepareAudioEnvironment()
{
    if (!qEnvironmentVariableIsSet("GST_ICY_TAG_ENCODING"))
        qputenv("GST_ICY_TAG_ENCODING", QByteArrayLiteral("WINDOWS-1253"));
}

} // namespace brizolet
