#include "audio/audio_backend.h"

#include <QByteArray>
#include <QtGlobal>

#include <gst/gst.h>

#include <stdexcept>

namespace brizolet {

void initAudioBackend()
{
    if (gst_is_initialized())
        return;
    // ICY declares no character set. GStreamer keeps valid UTF-8 and converts other titles with
    // this encoding, which is what Greek stations that do not send UTF-8 use. It is read from the
    // environment on every title, so it must be in place before any streaming thread exists.
    if (!qEnvironmentVariableIsSet("GST_ICY_TAG_ENCODING"))
        qputenv("GST_ICY_TAG_ENCODING", QByteArrayLiteral("WINDOWS-1253"));
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        const std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("The audio backend could not start: " + message);
    }
}

} // namespace brizolet
