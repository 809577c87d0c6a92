#include "audio/audio_backend.h"

#include <QByteArray>
#include <QtGlobal>

#include <gst/gst.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace brizolet {

namespace {

void prepareEnvironment()
{
    // ICY declares no character set. GStreamer keeps valid UTF-8 and converts other titles with
    // this encoding, which is what Greek stations that do not send UTF-8 use. It is read from
    // the environment on every title, so it must be in place before any GStreamer thread exists.
    if (!qEnvironmentVariableIsSet("GST_ICY_TAG_ENCODING"))
        qputenv("GST_ICY_TAG_ENCODING", QByteArrayLiteral("WINDOWS-1253"));
}

/// What went wrong, empty when the backend is ready.
std::string load()
{
    if (gst_is_initialized())
        return {};
    GError *error = nullptr;
    std::string message;
    if (!gst_init_check(nullptr, nullptr, &error))
        message = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

/// Brings in the plugins a first station goes through (network source, type finding, ICY,
/// MP3 parsing and decoding, conversion, the audio output), which the pipeline would otherwise
/// load one by one on the GUI thread while the listener waits. Missing ones are skipped: the
/// pipeline reports what it really lacks.
void warmUp()
{
    static constexpr const char *kFirstStation[]
        = { "playback", "coreelements", "typefindfunctions", "soup", "icydemux", "audioparsers", "mpg123",
              "audioconvert", "audioresample", "volume", "autodetect", "pulseaudio" };
    for (const char *name : kFirstStation) {
        if (GstPlugin *plugin = gst_plugin_load_by_name(name))
            gst_object_unref(plugin);
    }
}

/// One load per process, on a worker thread: scanning the plugin registry costs far more than a
/// first frame. The worker is joined when the library is unloaded, so a program that ends while
/// the scan is still going does not tear GStreamer down under it. Waiters wait for the registry
/// only; the worker then goes on to load the first station's plugins, which a player building
/// its pipeline at the same time simply shares.
class BackendLoader {
public:
    ~BackendLoader()
    {
        if (_worker.joinable())
            _worker.join();
    }

    void start()
    {
        std::call_once(_started, [this] {
            prepareEnvironment();
            std::promise<std::string> loaded;
            _result = loaded.get_future().share();
            _worker = std::thread([loaded = std::move(loaded)]() mutable {
                std::string error = load();
                const bool ready = error.empty();
                loaded.set_value(std::move(error));
                if (ready)
                    warmUp();
            });
        });
    }

    void wait()
    {
        start();
        // Each waiter reads the shared result through its own copy.
        const std::shared_future<std::string> result = _result;
        const std::string &error = result.get();
        if (!error.empty())
            throw std::runtime_error("The audio backend could not start: " + error);
    }

private:
    std::once_flag _started;
    std::shared_future<std::string> _result;
    std::thread _worker;
};

BackendLoader loader;

} // namespace

void startAudioBackend()
{
    loader.start();
}

void initAudioBackend()
{
    loader.wait();
}

} // namespace brizolet
