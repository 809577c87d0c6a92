#include "data/favorites_transfer.h"

#include "data/station_json.h"

#include <QByteArray>
#include <QMutex>
#include <QPainter>
#include <QScopeGuard>
#include <QStringDecoder>

#include <qrencode.h>
#include <zlib.h>

#include <array>
#include <memory>
#include <new>
#include <string>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// Both sides must agree on these for payloads to round-trip between devices; negative window
// bits select a raw stream without zlib header and Adler-32 trailer.
constexpr int deflateLevel = 9;
constexpr int deflateWindowBits = -15;
constexpr int deflateMemLevel = 8;

const char *const fileMarker = "boulaki";
constexpr int fileVersion = 1;

QByteArray rawDeflate(const QByteArray &input)
{
    z_stream stream {};
    if (deflateInit2(
            &stream, deflateLevel, Z_DEFLATED, deflateWindowBits, deflateMemLevel, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::bad_alloc();
    const auto end = qScopeGuard([&stream] { deflateEnd(&stream); });
    // deflateBound is large enough for the whole stream to come out of a single Z_FINISH call.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::bad_alloc();
    output.truncate(qsizetype(stream.total_out));
    return output;
}

/// Exactly one complete raw deflate stream, nothing after it, inflating to at most `limit` bytes.
std::optional<QByteArray> rawInflate(const QByteArray &input, qsizetype limit)
{
    z_stream stream {};
    if (inflateInit2(&stream, deflateWindowBits) != Z_OK)
        return std::nullopt;
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    QByteArray output;
    std::array<char, 16 * 1024> chunk {};
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        // Z_BUF_ERROR here means the input ended before the stream did.
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return std::nullopt;
        const qsizetype produced = qsizetype(chunk.size() - stream.avail_out);
        if (output.size() + produced > limit)
            return std::nullopt;
        output.append(chunk.data(), produced);
        if (status == Z_STREAM_END)
            return stream.avail_in == 0 ? std::optional(output) : std::nullopt;
    }
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString jsonText(const Json &value, int indent)
{
    // Station texts come from QString and are always valid UTF-8, so the replacement never fires.
    return toQString(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

} // namespace

QrSymbol::QrSymbol(int version, int size, std::vector<bool> dark)
    : _version(version)
    , _size(size)
    , _dark(std::move(dark))
{ }

QImage QrSymbol::toImage(int modulePixels, const QColor &ink) const
{
    const int side = (_size + 2 * quietZone) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < _size; ++row) {
        for (int column = 0; column < _size; ++column) {
            if (isDark(column, row))
                painter.fillRect((quietZone + column) * modulePixels, (quietZone + row) * modulePixels,
                    modulePixels, modulePixels, ink);
        }
    }
    return image;
}

void QrSymbol::paint(QPainter &painter, const QRectF &target, const QColor &ink) const
{
    const QImage modules = toImage(1, ink);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, modules);
    painter.restore();
}

QString FavoritesTransfer::encodeFile(const QList<Station> &favorites)
{
    Json stations = Json::array();
    for (const Station &station : favorites)
        stations.push_back(station.toJson());
    Json file = Json::object();
    file["app"] = fileMarker;
    file["version"] = fileVersion;
    file["favorites"] = std::move(stations);
    return jsonText(file, 2);
}

std::optional<QList<Station>> FavoritesTransfer::decodeFile(const QString &text)
{
    // Every UTF-16 unit takes at least one UTF-8 byte: the cheap test spares converting huge texts.
    if (text.size() > maxFileBytes)
        return std::nullopt;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > maxFileBytes)
        return std::nullopt;
    QList<Station> stations;
    const auto outcome = station_json::read(
        utf8, { .listKey = "favorites", .markerKey = "app" },
        [&stations](Json &&element) {
            if (auto station = _station(element))
                stations.append(std::move(*station));
        },
        [&stations] { stations.clear(); });
    if (!outcome.wellFormed || outcome.marker != fileMarker)
        return std::nullopt;
    return stations;
}

std::optional<Station> FavoritesTransfer::_station(const Json &element)
{
    std::optional<Station> station = Station::read(element);
    // Nothing from outside plays from anywhere but the web.
    if (station && !isWebAddress(station->streamUrl()))
        return std::nullopt;
    return station;
}

QString FavoritesTransfer::encodeQr(const QList<Station> &favorites)
{
    Json refs = Json::array();
    for (const Station &station : favorites) {
        if (station.isCustom())
            refs.push_back(Json::array({ toStdString(station.name()), toStdString(station.streamUrl()) }));
        else
            refs.push_back(toStdString(station.id()));
    }
    const QByteArray json = jsonText(refs, -1).toUtf8();
    const QByteArray body
        = rawDeflate(json).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return qrPrefix.toString() + QString::fromLatin1(body);
}

std::optional<QList<QrRef>> FavoritesTransfer::decodeQr(const QString &text)
{
    // The scan screen decodes a payload to accept it, and the import that follows decodes the
    // same text again: the last answer is kept for it.
    static QMutex lastLock;
    static QString lastText;
    static std::optional<QList<QrRef>> lastRefs;
    {
        const QMutexLocker locker(&lastLock);
        if (!lastText.isNull() && lastText == text)
            return lastRefs;
    }
    std::optional<QList<QrRef>> refs = decodeQrUncached(text);
    const QMutexLocker locker(&lastLock);
    lastText = text.isNull() ? QString(u""_s) : text;
    lastRefs = refs;
    return refs;
}

std::optional<QList<QrRef>> FavoritesTransfer::decodeQrUncached(const QString &text)
{
    if (!text.startsWith(qrPrefix))
        return std::nullopt;
    // Characters outside ASCII become bytes that base64 rejects.
    QByteArray body = QStringView(text).sliced(qrPrefix.size()).toUtf8();
    if (const qsizetype rest = body.size() % 4; rest != 0)
        body.append(4 - rest, '=');
    const auto decoded = QByteArray::fromBase64Encoding(
        body, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto json = rawInflate(*decoded, maxQrJsonBytes);
    if (!json || !isValidUtf8(*json))
        return std::nullopt;
    QList<QrRef> refs;
    const auto outcome = station_json::read(*json, { .arrayElements = true }, [&refs](Json &&element) {
        if (element.is_string()) {
            refs.append(QrRef::station(toQString(element.get_ref<const std::string &>())));
        } else if (element.is_array() && element.size() == 2 && element[0].is_string()
            && element[1].is_string()) {
            QString streamUrl = toQString(element[1].get_ref<const std::string &>());
            // A custom station that would not play from the web is an element of unknown shape.
            if (isWebAddress(streamUrl))
                refs.append(QrRef::custom(toQString(element[0].get_ref<const std::string &>()), streamUrl));
        }
    });
    if (!outcome.wellFormed)
        return std::nullopt;
    return refs;
}

std::optional<QrSymbol> FavoritesTransfer::qrCode(const QString &payload)
{
    const QByteArray bytes = payload.toUtf8();
    // Version 0 lets the encoder pick the smallest version that holds the one 8-bit segment.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(
            int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return std::nullopt;
    const int size = code->width;
    std::vector<bool> dark(size_t(size) * size_t(size));
    for (size_t i = 0; i < dark.size(); ++i)
        dark[i] = (code->data[i] & 1) != 0;
    return QrSymbol(code->version, size, std::move(dark));
}

} // namespace brizolet
