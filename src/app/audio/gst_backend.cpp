#include "audio/gst_backend.h"

#include "audio/audio_engine.h"

#include <gst/gst.h>

#include <stdexcept>

namespace brizolet {

namespace {

std::string start()
{
    prepareAudioEnvironment();
    if (gst_is_initialized())
        return {};
    GError *error = nullptr;
    std::string message;
    if (!gst_init_check(nullptr, nullptr, &error))
        message = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

} // namespace

std::string loadGstBackend()
{
    // Later callers wait for the first one.
    static const std::string error = start();
    return error;
}

void initGstBackend()
{
    const std::string error = loadGstBackend();
    if (!error.empty())
        throw std::runtime_error("The audio backend could not start: " + error);
}

void warmUpGstBackend()
{
    // Network source, type finding, ICY, MP3 parsing and decoding, conversion, the audio output.
    // Missing ones are skipped: the pipeline reports what it really lacks.
    static constexpr const char *kFirstStation[]
        = { "playback", "coreelements", "typefindfunctions", "soup", "icydemux", "audioparsers", "mpg123",
              "audioconvert", "audioresample", "volume", "autodetect", "pulseaudio" };
    for (const char *name : kFirstStation) {
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
    }
}

} // namespace brizolet
