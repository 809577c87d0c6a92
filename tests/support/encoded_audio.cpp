/*
 * Makes test audio by running GStreamer pipelines into a temporary folder and reading the files
 * back. Both public functions join the source text from tone() to an encoder and a sink, and
 * runPipeline() blocks until the whole stream is written. Failures surface as std::runtime_error.
 * Single files are cached per format and length, while HLS output is encoded anew on each call.
 */
#include "encoded_audio.h"

#include "audio/gst_backend.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gst/gst.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace brizolet::test {

namespace {

/// Runs a gst-launch style description to its end.
void runPipeline(const QString &description)
{
    initGstBackend();
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // The parser can return a pipeline together with an error, so both are checked and both
    // released. The message is copied before the error that owns it is freed.
    if (!pipeline || error) {
        const std::string text = error ? error->message : "no pipeline";
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        throw std::runtime_error("Could not build the encoder: " + text);
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Blocks until end of stream or an error. After 60 seconds without either the message is null,
    // which counts as a failure.
    GstMessage *message = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // An element has to be back in the NULL state before its last reference goes. This also closes
    // the output files before the caller reads them.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok)
        throw std::runtime_error("The encoder failed: " + description.toStdString());
}

// Ten seconds at 44100 Hz are 441000 samples: (441000 + 1023) / 1024 gives 431 buffers, or 441344
// samples, about 10.01 seconds. The text ends without a "!", which the caller adds before its
// encoder.
QString tone(int seconds, int rate, int channels = 2)
{
    // Buffers of 1024 samples; the count rounds the length up.
    const int buffers = (seconds * rate + 1023) / 1024;
    return u"audiotestsrc wave=sine freq=440 volume=0.5 num-buffers=%1 samplesperbuffer=1024 "
           u"! audio/x-raw,rate=%2,channels=%3 ! audioconvert "_s.arg(buffers)
               .arg(rate)
               .arg(channels);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Missing encoder output");
    return file.readAll();
}

} // namespace

QByteArray encodedTone(AudioFormat format, int seconds)
{
    // Has no lock, so calls must not overlap between threads. A failed encoding throws before the
    // insert, and the next call tries again.
    static QMap<QPair<int, int>, QByteArray> cache;
    const QPair<int, int> key { int(format), seconds };
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_s);
    QString encoder;
    int rate = 44100;
    int channels = 2;
    switch (format) {
    case AudioFormat::mp3:
        encoder = u"lamemp3enc target=bitrate bitrate=128 cbr=true"_s;
        break;
    case AudioFormat::mp3Low:
        rate = 22050;
        channels = 1;
        encoder = u"lamemp3enc target=bitrate bitrate=32 cbr=true"_s;
        break;
    case AudioFormat::aacAdts:
        encoder = u"avenc_aac bitrate=128000 ! aacparse ! audio/mpeg,stream-format=adts"_s;
        break;
    case AudioFormat::oggVorbis:
        encoder = u"vorbisenc ! oggmux"_s;
        break;
    case AudioFormat::oggOpus:
        rate = 48000;
        encoder = u"opusenc ! oggmux"_s;
        break;
    }
    runPipeline(
        tone(seconds, rate, channels) + u"! "_s + encoder + u" ! filesink location=\"%1\""_s.arg(out));
    // Must happen while `dir` lives, since its destructor deletes the folder.
    const QByteArray bytes = readAll(out);
    cache.insert(key, bytes);
    return bytes;
}

QHash<QString, QByteArray> hlsTone(int seconds)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // A playlist length and file limit of 0 mean no limit: the playlist lists every segment and
    // none is deleted, so the result covers the whole tone.
    runPipeline(tone(seconds, 44100)
        + u"! avenc_aac ! aacparse ! hlssink2 target-duration=1 playlist-length=0 max-files=0 playlist-location=\""_s
        + folder + u"/playlist.m3u8\" location=\""_s + folder + u"/segment%05d.ts\""_s);
    QHash<QString, QByteArray> files;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        files.insert(name, readAll(dir.filePath(name)));
    return files;
}

} // namespace brizolet::test
