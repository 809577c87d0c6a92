/*
 * Stands in for an audio output and notes when each buffer was rendered and how loud it was.
 * make() builds a bin whose sink calls onHandoff() for every buffer, and a mutex guards the list
 * shared with the test's thread.
 */
#include "sink_probe.h"

#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace brizolet::test {

// The handler keeps a bare pointer to this probe, so the probe must outlive the bin. With
// sync=true buffers are handed over at their playing time, which gives the recorded times their
// meaning.
GstElement *SinkProbe::make()
{
    GError *error = nullptr;
    GstElement *bin = gst_parse_bin_from_description(
        "audioconvert ! capsfilter caps=audio/x-raw,format=S16LE,layout=interleaved "
        "! fakesink name=out sync=true signal-handoffs=true",
        TRUE, &error);
    g_clear_error(&error);
    GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "out");
    g_signal_connect(sink, "handoff", G_CALLBACK(&SinkProbe::onHandoff), this);
    // The lookup added a reference; the bin keeps its own.
    gst_object_unref(sink);
    return bin;
}

QList<SinkProbe::Rendered> SinkProbe::rendered() const
{
    QMutexLocker lock(&_mutex);
    return _rendered;
}

QList<int> SinkProbe::peaks() const
{
    QList<int> peaks;
    for (const Rendered &buffer : rendered())
        peaks.append(buffer.peak);
    return peaks;
}

// Samples 100, -300 and 200 give a peak of 300; the highest possible is 32768. A buffer that
// cannot be mapped is recorded with peak 0.
void SinkProbe::onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer data)
{
    auto *self = static_cast<SinkProbe *>(data);
    GstMapInfo map;
    int peak = 0;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Buffers cut from a stream need not be aligned for 16-bit reads.
        for (gsize i = 0; i + 1 < map.size; i += 2)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(map.data + i))));
        gst_buffer_unmap(buffer, &map);
    }
    QMutexLocker lock(&self->_mutex);
    self->_rendered.append({ self->_clock.elapsed(), peak });
}

} // namespace brizolet::test
