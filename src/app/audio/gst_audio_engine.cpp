// The entry point of the audio engine library (see audio_engine.h).

#include "audio/audio_engine.h"
#include "audio/gst_audio_player.h"
#include "audio/gst_backend.h"

extern "C" Q_DECL_EXPORT const brizolet::AudioEngine *brizolet_audio_engine()
{
    static constexpr brizolet::AudioEngine engine {
        .load = &brizolet::loadGstBackend,
        .warmUp = &brizolet::warmUpGstBackend,
        .createPlayer = []() -> brizolet::AudioPlayer * { return new brizolet::GstAudioPlayer(); },
    };
    return &engine;
}
