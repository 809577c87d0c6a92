#include "audio/gst_audio_player.h"

#include "audio/gst_backend.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// playbin's flags: audio only, through its own volume element, with network buffering.
constexpr guint kPlayFlagAudio = 1U << 1;
constexpr guint kPlayFlagSoftVolume = 1U << 4;
constexpr guint kPlayFlagBuffering = 1U << 8;

// The most decoded audio the cushion holds; the rest of a large burst waits upstream.
constexpr guint64 kCushionCapacity = 8 * GST_SECOND;

constexpr const char *kUnderrun = "brizolet-underrun";
constexpr const char *kCushionFull = "brizolet-cushion-full";
/// Travels down the stream where a metadata block cleared the title, and is posted from the output.
constexpr const char *kEmptyTitle = "brizolet-empty-title";

void post(GstElement *element, const char *name)
{
    gst_element_post_message(
        element, gst_message_new_application(GST_OBJECT(element), gst_structure_new_empty(name)));
}

enum LoadResult { pending, loaded, failed, interrupted };

QString messageOf(GError *error)
{
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

} // namespace

struct GstAudioPlayer::PendingLoad {
    int result = pending;
    QString error;
    std::coroutine_handle<> waiting;

    struct Awaiter {
        PendingLoad &load;
        [[nodiscard]] bool await_ready() const noexcept { return load.result != pending; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { load.waiting = handle; }
        void await_resume() const noexcept { }
    };
    Awaiter operator co_await() { return Awaiter { *this }; }
};

namespace {

/// Follows the ICY framing of the raw stream (audio, a length byte, that many 16-byte blocks of
/// metadata, repeated) to find the blocks that clear the title. GStreamer's own reader passes on
/// only titles with text, so without this a song would outlive the station's "StreamTitle='';".
/// Lives on the source's streaming thread only.
struct IcyReader {
    enum class Part { audio, length, metadata };

    GstPad *pad = nullptr;
    /// Told of every byte the source delivers.
    std::atomic<qint64> *dataAt = nullptr;
    qint64 interval = 0;
    Part part = Part::audio;
    qint64 left = 0;
    QByteArray metadata;
    /// Set while the reader itself pushes the front of a buffer it cut.
    bool pushing = false;

    static bool clearsTitle(const QByteArray &metadata)
    {
        static constexpr QByteArrayView key = "StreamTitle='";
        const qsizetype start = metadata.indexOf(key);
        if (start < 0)
            return false;
        const qsizetype from = start + key.size();
        qsizetype end = metadata.indexOf("';", from);
        if (end < 0)
            end = metadata.indexOf('\0', from);
        if (end < 0)
            end = metadata.size();
        return metadata.mid(from, end - from).trimmed().isEmpty();
    }

    /// Offsets in `data` right after each block that clears the title.
    QList<gsize> read(const guint8 *data, gsize size)
    {
        QList<gsize> cuts;
        gsize at = 0;
        while (at < size) {
            switch (part) {
            case Part::audio: {
                const auto take = gsize(std::min<qint64>(left, qint64(size - at)));
                at += take;
                left -= qint64(take);
                if (left == 0)
                    part = Part::length;
                break;
            }
            case Part::length:
                left = qint64(data[at++]) * 16;
                metadata.clear();
                part = left > 0 ? Part::metadata : Part::audio;
                if (left == 0)
                    left = interval;
                break;
            case Part::metadata: {
                const auto take = gsize(std::min<qint64>(left, qint64(size - at)));
                metadata.append(reinterpret_cast<const char *>(data + at), qsizetype(take));
                at += take;
                left -= qint64(take);
                if (left == 0) {
                    if (clearsTitle(metadata))
                        cuts.append(at);
                    part = Part::audio;
                    left = interval;
                }
                break;
            }
            }
        }
        return cuts;
    }
};

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// How often a load or a dry stream is checked for progress: fine enough that the limits are
/// kept to a tenth of a second, and idle once the stream plays.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);

void pushEmptyTitle(GstPad *pad)
{
    gst_pad_push_event(
        pad, gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM, gst_structure_new_empty(kEmptyTitle)));
}

} // namespace

struct GstCallbacks {
    /// Runs on whichever thread posts: stamps the message and hands it to the GUI thread.
    static GstBusSyncReply busSync(GstBus *, GstMessage *message, gpointer data)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_TAG:
        case GST_MESSAGE_APPLICATION:
            break;
        default:
            return GST_BUS_DROP;
        }
        auto *player = static_cast<GstAudioPlayer *>(data);
        const quint64 generation = player->_generation.load();
        std::shared_ptr<GstMessage> held(
            gst_message_ref(message), [](GstMessage *m) { gst_message_unref(m); });
        QMetaObject::invokeMethod(
            player, [player, held, generation] { player->_deliver(held.get(), generation); },
            Qt::QueuedConnection);
        return GST_BUS_DROP;
    }

    static void sourceSetup(GstElement *, GstElement *source, gpointer data)
    {
        auto *player = static_cast<GstAudioPlayer *>(data);
        GObjectClass *type = G_OBJECT_GET_CLASS(source);
        GParamSpec *timeout = g_object_class_find_property(type, "timeout");
        if (timeout && G_PARAM_SPEC_VALUE_TYPE(timeout) == G_TYPE_UINT)
            g_object_set(source, "timeout", guint(player->_options.networkTimeout.count()), nullptr);
        // Reconnecting is the handler's job, with its back-off; the source's own silent retries
        // would restart a live stream mid-way and scramble its ICY framing.
        GParamSpec *retries = g_object_class_find_property(type, "retries");
        if (retries && G_PARAM_SPEC_VALUE_TYPE(retries) == G_TYPE_INT)
            g_object_set(source, "retries", 0, nullptr);
        GParamSpec *icy = g_object_class_find_property(type, "iradio-mode");
        if (icy && G_PARAM_SPEC_VALUE_TYPE(icy) == G_TYPE_BOOLEAN)
            g_object_set(source, "iradio-mode", TRUE, nullptr);
        if (GstPad *output = gst_element_get_static_pad(source, "src")) {
            auto *reader = new IcyReader { .pad = output, .dataAt = &player->_sourceDataAt };
            gst_pad_add_probe(output,
                GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                &GstCallbacks::sourceOutput, reader,
                [](gpointer data) { delete static_cast<IcyReader *>(data); });
            gst_object_unref(output);
        }
    }

    /// Source streaming thread: reads the ICY framing and sends an empty-title marker down the
    /// stream right after each block that clears the title, in order with the audio around it.
    static GstPadProbeReturn sourceOutput(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *reader = static_cast<IcyReader *>(data);
        if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
                GstCaps *caps = nullptr;
                gst_event_parse_caps(event, &caps);
                const GstStructure *format = gst_caps_get_structure(caps, 0);
                gint interval = 0;
                if (format && gst_structure_has_name(format, "application/x-icy")
                    && gst_structure_get_int(format, "metadata-interval", &interval) && interval > 0) {
                    reader->interval = interval;
                    reader->part = IcyReader::Part::audio;
                    reader->left = interval;
                }
            }
            return GST_PAD_PROBE_OK;
        }
        if (reader->pushing)
            return GST_PAD_PROBE_OK;
        *reader->dataAt = steadyNow();
        if (reader->interval <= 0)
            return GST_PAD_PROBE_OK;
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return GST_PAD_PROBE_OK;
        const QList<gsize> cuts = reader->read(map.data, map.size);
        const gsize size = map.size;
        gst_buffer_unmap(buffer, &map);
        if (cuts.isEmpty())
            return GST_PAD_PROBE_OK;
        // The front of the buffer goes on first, so the marker follows the block it stands for.
        gsize from = 0;
        for (const gsize cut : cuts) {
            if (cut > from) {
                reader->pushing = true;
                const GstFlowReturn flow = gst_pad_push(
                    reader->pad, gst_buffer_copy_region(buffer, GST_BUFFER_COPY_ALL, from, cut - from));
                reader->pushing = false;
                if (flow != GST_FLOW_OK) {
                    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = flow;
                    return GST_PAD_PROBE_DROP;
                }
            }
            pushEmptyTitle(reader->pad);
            from = cut;
        }
        if (from >= size)
            return GST_PAD_PROBE_DROP;
        GST_PAD_PROBE_INFO_DATA(info)
            = gst_buffer_copy_region(buffer, GST_BUFFER_COPY_ALL, from, size - from);
        gst_buffer_unref(buffer);
        return GST_PAD_PROBE_OK;
    }

    /// Output streaming thread: the empty-title marker reached the output, where the tags with
    /// titles are reported too.
    static GstPadProbeReturn outputEvent(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *player = static_cast<GstAudioPlayer *>(data);
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_CUSTOM_DOWNSTREAM && gst_event_has_name(event, kEmptyTitle)) {
            post(player->_cushion, kEmptyTitle);
            return GST_PAD_PROBE_DROP;
        }
        return GST_PAD_PROBE_OK;
    }

    /// Streaming thread, as decoded audio or the end of the stream enters the cushion.
    static GstPadProbeReturn cushionInput(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *player = static_cast<GstAudioPlayer *>(data);
        bool full = false;
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            if (!GST_BUFFER_PTS_IS_VALID(buffer))
                return GST_PAD_PROBE_OK;
            const auto start = qint64(GST_BUFFER_PTS(buffer));
            const auto duration
                = GST_BUFFER_DURATION_IS_VALID(buffer) ? qint64(GST_BUFFER_DURATION(buffer)) : 0;
            qint64 none = -1;
            player->_outputAt.compare_exchange_strong(none, start);
            player->_decodedAt = steadyNow();
            player->_decodedUntil = start + duration;
            full = player->_cushionLevel() >= player->_cushionTarget();
        } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
            player->_inputEnded = true;
            full = true;
        }
        if (full && player->_awaitCushion.exchange(false))
            post(player->_cushion, kCushionFull);
        return GST_PAD_PROBE_OK;
    }

    /// Streaming thread, as audio reaches the output: reports an underrun when nothing decoded
    /// is left behind this buffer.
    static GstPadProbeReturn sinkInput(GstPad *, GstPadProbeInfo *info, gpointer data)
    {
        auto *player = static_cast<GstAudioPlayer *>(data);
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!GST_BUFFER_PTS_IS_VALID(buffer))
            return GST_PAD_PROBE_OK;
        const auto start = qint64(GST_BUFFER_PTS(buffer));
        const auto duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? qint64(GST_BUFFER_DURATION(buffer)) : 0;
        player->_outputAt = start;
        if (player->_decodedUntil.load() <= start + duration && !player->_inputEnded.load()
            && player->_watchUnderrun.exchange(false))
            post(player->_cushion, kUnderrun);
        return GST_PAD_PROBE_OK;
    }
};

GstAudioPlayer::GstAudioPlayer(QObject *parent)
    : GstAudioPlayer(Options {}, parent)
{ }

GstAudioPlayer::GstAudioPlayer(Options options, QObject *parent)
    : AudioPlayer(parent)
    , _options(std::move(options))
    , _watchdog(new QTimer(this))
{
    _watchdog->setInterval(kWatchInterval);
    connect(_watchdog, &QTimer::timeout, this, &GstAudioPlayer::_checkProgress);
}

void GstAudioPlayer::_buildPipeline()
{
    if (_playbin)
        return;
    try {
        initGstBackend();
    } catch (const std::runtime_error &error) {
        throw AudioLoadError(error.what());
    }
    _playbin = gst_element_factory_make("playbin", nullptr);
    _cushion = gst_element_factory_make("queue", "cushion");
    _sink = _options.makeSink ? _options.makeSink() : gst_element_factory_make("autoaudiosink", nullptr);
    for (GstElement *element : { _playbin, _cushion, _sink }) {
        if (element)
            gst_object_ref_sink(element);
    }
    if (!_playbin || !_cushion || !_sink) {
        for (GstElement *element : { _playbin, _cushion, _sink }) {
            if (element)
                gst_object_unref(element);
        }
        _playbin = _cushion = _sink = nullptr;
        throw AudioLoadError("GStreamer's playbin, queue or audio output is missing");
    }

    g_object_set(_playbin, "volume", _volume, nullptr);
    g_object_set(_playbin, "flags", kPlayFlagAudio | kPlayFlagSoftVolume | kPlayFlagBuffering, nullptr);
    g_object_set(
        _cushion, "max-size-buffers", 0U, "max-size-bytes", 0U, "max-size-time", kCushionCapacity, nullptr);
    GstPad *cushionInput = gst_element_get_static_pad(_cushion, "sink");
    gst_pad_add_probe(cushionInput,
        GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        &GstCallbacks::cushionInput, this, nullptr);
    gst_object_unref(cushionInput);
    // The filter sits in front of the volume element, so level changes skip the queued audio.
    g_object_set(_playbin, "audio-filter", _cushion, nullptr);
    GstPad *sinkInput = gst_element_get_static_pad(_sink, "sink");
    if (sinkInput) {
        gst_pad_add_probe(sinkInput, GST_PAD_PROBE_TYPE_BUFFER, &GstCallbacks::sinkInput, this, nullptr);
        gst_pad_add_probe(
            sinkInput, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &GstCallbacks::outputEvent, this, nullptr);
        gst_object_unref(sinkInput);
    }
    g_object_set(_playbin, "audio-sink", _sink, nullptr);
    g_signal_connect(_playbin, "source-setup", G_CALLBACK(&GstCallbacks::sourceSetup), this);

    GstBus *bus = gst_element_get_bus(_playbin);
    gst_bus_set_sync_handler(bus, &GstCallbacks::busSync, this, nullptr);
    gst_object_unref(bus);
}

GstAudioPlayer::~GstAudioPlayer()
{
    if (!_playbin)
        return;
    // Joins the streaming threads, so no callback runs after this.
    gst_element_set_state(_playbin, GST_STATE_NULL);
    GstBus *bus = gst_element_get_bus(_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    g_signal_handlers_disconnect_by_data(_playbin, this);
    gst_object_unref(_sink);
    gst_object_unref(_cushion);
    gst_object_unref(_playbin);
}

QCoro::Task<void> GstAudioPlayer::setUrl(const QString &url)
{
    _buildPipeline();
    auto previous = std::exchange(_load, nullptr);
    _reset();
    auto load = std::make_shared<PendingLoad>();
    _load = load;
    _phase = Phase::loading;
    if (_icy) {
        _icy.reset();
        Q_EMIT icyMetadataChanged(_icy);
    }
    const QByteArray uri = url.toUtf8();
    g_object_set(_playbin, "uri", uri.constData(), nullptr);
    _prerolled = false;
    _cushionNs = std::chrono::nanoseconds(_options.cushion).count();
    _awaitCushion = true;
    _loadStartedAt = steadyNow();
    _lastCheckAt = -1;
    _watchdog->start();
    _setState(ProcessingState::loading);

    if (_load == load && gst_element_set_state(_playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        _load.reset();
        _reset();
        _phase = Phase::stopped;
        _finish(load, failed, u"The stream could not be opened"_s);
        // Idle only after the caller has seen the failure, as when a load fails later.
        const quint64 generation = _generation.load();
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == _generation.load())
                    _setState(ProcessingState::idle);
            },
            Qt::QueuedConnection);
    }
    _finish(previous, interrupted);

    co_await *load;
    switch (load->result) {
    case loaded:
        co_return;
    case interrupted:
        throw AudioLoadInterrupted();
    default:
        throw AudioLoadError(load->error.toStdString());
    }
}

void GstAudioPlayer::play()
{
    if (_phase == Phase::ready)
        _runPipeline();
    _setPlaying(true);
}

QCoro::Task<void> GstAudioPlayer::stop()
{
    auto load = std::exchange(_load, nullptr);
    _reset();
    _phase = Phase::stopped;
    _setPlaying(false);
    _setState(ProcessingState::idle);
    _finish(load, interrupted);
    co_return;
}

QCoro::Task<void> GstAudioPlayer::setVolume(double volume)
{
    _volume = std::clamp(volume, 0.0, 1.0);
    if (_playbin)
        g_object_set(_playbin, "volume", _volume, nullptr);
    co_return;
}

void GstAudioPlayer::_deliver(GstMessage *message, quint64 generation)
{
    if (generation != _generation.load())
        return;
    const bool fromPipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(_playbin);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        if (fromPipeline)
            _onAsyncDone();
        break;
    case GST_MESSAGE_EOS:
        if (fromPipeline)
            _onEndOfStream();
        break;
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = messageOf(error);
        g_clear_error(&error);
        _onError(text);
        break;
    }
    case GST_MESSAGE_TAG:
        _onTag(message);
        break;
    case GST_MESSAGE_APPLICATION:
        if (gst_structure_has_name(gst_message_get_structure(message), kUnderrun))
            _onUnderrun();
        else if (gst_structure_has_name(gst_message_get_structure(message), kCushionFull))
            _onCushionFull();
        else if (gst_structure_has_name(gst_message_get_structure(message), kEmptyTitle))
            _onTitle(QString());
        break;
    default:
        break;
    }
}

void GstAudioPlayer::_onAsyncDone()
{
    if (_phase != Phase::loading)
        return;
    _prerolled = true;
    if (!_awaitCushion)
        _onLoaded();
}

void GstAudioPlayer::_onCushionFull()
{
    if (_phase == Phase::loading) {
        if (_prerolled)
            _onLoaded();
    } else if (_phase == Phase::rebuffering) {
        _phase = Phase::ready;
        if (_playing)
            _runPipeline();
        _setState(ProcessingState::ready);
    }
}

void GstAudioPlayer::_onLoaded()
{
    _phase = Phase::ready;
    const quint64 generation = _generation.load();
    // The loader goes on from here and normally calls play(); the state turns ready only
    // afterwards, so listeners never see a loaded stream that is not yet told to play.
    _finish(std::exchange(_load, nullptr), loaded);
    if (generation != _generation.load())
        return;
    if (_playing)
        _runPipeline();
    _setState(ProcessingState::ready);
}

void GstAudioPlayer::_onUnderrun()
{
    if (_phase != Phase::ready || !_playing || _inputEnded)
        return;
    _phase = Phase::rebuffering;
    _cushionNs
        = std::min(2 * _cushionNs.load(), qint64(std::chrono::nanoseconds(_options.deepestCushion).count()));
    _awaitCushion = true;
    if (_cushionLevel() >= _cushionTarget() && _awaitCushion.exchange(false)) {
        _onCushionFull(); // it ran dry only for a moment
        return;
    }
    // Paused, the clock stops with the sound, so the audio that follows is on time when it resumes.
    gst_element_set_state(_playbin, GST_STATE_PAUSED);
    _lastCheckAt = -1;
    _watchdog->start();
    _setState(ProcessingState::buffering);
    _checkProgress(); // the data may have stopped long before a deep cushion ran out
}

void GstAudioPlayer::_checkProgress()
{
    const auto limit = [](std::chrono::milliseconds duration) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
    };
    const qint64 now = steadyNow();
    // A check that comes late means this thread was held up (a busy machine, a suspended
    // process): the streaming threads may have data waiting to be counted, so judge next time.
    const bool late = _lastCheckAt >= 0 && now - _lastCheckAt > 3 * limit(kWatchInterval);
    _lastCheckAt = now;
    if (late)
        return;
    const qint64 lastData = std::max(_sourceDataAt.load(), _decodedAt.load());
    if (_phase == Phase::loading && lastData < 0) {
        if (now - _loadStartedAt >= limit(_options.answerTimeout))
            _onError(u"The station did not answer in time"_s);
        return;
    }
    if (_phase != Phase::loading && _phase != Phase::rebuffering) {
        _watchdog->stop();
        return;
    }
    if (now - lastData >= limit(_options.stallTimeout))
        _onError(u"The stream stopped sending audio"_s);
}

void GstAudioPlayer::_onError(const QString &message)
{
    auto load = std::exchange(_load, nullptr);
    const bool wasPlaying = _phase == Phase::ready || _phase == Phase::rebuffering;
    _reset();
    _phase = Phase::stopped;
    const quint64 generation = _generation.load();
    // Listeners learn of the failure before the player turns idle, so a retry shows no stop.
    if (load)
        _finish(load, failed, message);
    else if (wasPlaying)
        Q_EMIT playbackError(message);
    if (generation == _generation.load())
        _setState(ProcessingState::idle);
}

void GstAudioPlayer::_onEndOfStream()
{
    if (_phase == Phase::loading) {
        _onError(u"The stream ended before it could play"_s);
        return;
    }
    if (_phase != Phase::ready && _phase != Phase::rebuffering)
        return;
    _reset();
    _phase = Phase::ended;
    _setState(ProcessingState::completed);
}

void GstAudioPlayer::_onTag(GstMessage *message)
{
    if (_phase == Phase::stopped || _phase == Phase::ended)
        return;
    GstTagList *tags = nullptr;
    gst_message_parse_tag(message, &tags);
    gchar *title = nullptr;
    const bool found = gst_tag_list_get_string(tags, GST_TAG_TITLE, &title);
    gst_tag_list_unref(tags);
    if (!found)
        return;
    const QString text = QString::fromUtf8(title);
    g_free(title);
    _onTitle(text);
}

void GstAudioPlayer::_onTitle(const QString &title)
{
    if (_phase == Phase::stopped || _phase == Phase::ended)
        return;
    _icy = IcyMetadata { title };
    Q_EMIT icyMetadataChanged(_icy);
}

void GstAudioPlayer::_reset()
{
    _watchdog->stop();
    _watchUnderrun = false;
    _awaitCushion = false;
    if (_playbin)
        gst_element_set_state(_playbin, GST_STATE_NULL);
    // No streaming thread runs now.
    _decodedUntil = -1;
    _outputAt = -1;
    _inputEnded = false;
    _sourceDataAt = -1;
    _decodedAt = -1;
    ++_generation;
}

void GstAudioPlayer::_runPipeline()
{
    _watchUnderrun = true;
    gst_element_set_state(_playbin, GST_STATE_PLAYING);
}

qint64 GstAudioPlayer::_cushionLevel() const
{
    const qint64 decoded = _decodedUntil.load();
    const qint64 output = _outputAt.load();
    return decoded < 0 || output < 0 ? 0 : decoded - output;
}

qint64 GstAudioPlayer::_cushionTarget() const
{
    return _cushionNs.load();
}

void GstAudioPlayer::_setState(ProcessingState state)
{
    if (_state == state)
        return;
    _state = state;
    Q_EMIT processingStateChanged(state);
    Q_EMIT playbackEventChanged();
}

void GstAudioPlayer::_setPlaying(bool playing)
{
    if (_playing == playing)
        return;
    _playing = playing;
    Q_EMIT playbackEventChanged();
}

void GstAudioPlayer::_finish(const std::shared_ptr<PendingLoad> &load, int result, const QString &error)
{
    if (!load || load->result != pending)
        return;
    load->result = result;
    load->error = error;
    if (auto waiting = std::exchange(load->waiting, {}))
        waiting.resume();
}

} // namespace brizolet
