// Any text as a scanned QR payload: decodeQr must neither crash nor throw, and the references it
// accepts must survive being encoded again. Random bytes rarely get through base64url and inflate,
// so the custom mutator mostly unpacks a payload, mutates the JSON inside and packs it again.
#include "data/favorites_transfer.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

using namespace Qt::StringLiterals;
using namespace brizolet;

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {

const QByteArray prefix = "boulaki:1:";

std::optional<QByteArray> unpack(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!text.startsWith(prefix))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        text.sliced(prefix.size()), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &deflated = *decoded;
    z_stream stream {};
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    // Room for everything the decoder accepts, so mutations reach payloads near its limit.
    QByteArray json(FavoritesTransfer::maxQrJsonBytes + 1, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.constData()));
    stream.avail_in = uInt(deflated.size());
    stream.next_out = reinterpret_cast<Bytef *>(json.data());
    stream.avail_out = uInt(json.size());
    const int status = inflate(&stream, Z_FINISH);
    json.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return status == Z_STREAM_END ? std::optional(json) : std::nullopt;
}

QByteArray pack(const QByteArray &json, std::minstd_rand &random)
{
    // Every level, so stored, fixed and dynamic blocks all reach the inflater.
    z_stream stream {};
    deflateInit2(&stream, int(random() % 10), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray deflated(qsizetype(deflateBound(&stream, uLong(json.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(json.constData()));
    stream.avail_in = uInt(json.size());
    stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    deflate(&stream, Z_FINISH);
    deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    const auto padding = random() % 2 ? QByteArray::OmitTrailingEquals : QByteArray::KeepTrailingEquals;
    return prefix + deflated.toBase64(QByteArray::Base64UrlEncoding | padding);
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    if (random() % 4 != 0) {
        if (auto json = unpack(data, size)) {
            const size_t used = size_t(json->size());
            json->resize(qsizetype(std::min<size_t>(
                std::max<size_t>(2 * used, 64), size_t(FavoritesTransfer::maxQrJsonBytes) + 1)));
            json->truncate(qsizetype(
                LLVMFuzzerMutate(reinterpret_cast<uint8_t *>(json->data()), used, size_t(json->size()))));
            const QByteArray payload = pack(*json, random);
            if (size_t(payload.size()) <= maxSize) {
                std::memcpy(data, payload.constData(), size_t(payload.size()));
                return size_t(payload.size());
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto refs = FavoritesTransfer::decodeQr(text);
    if (!refs)
        return 0;
    QList<Station> stations;
    for (const QrRef &ref : *refs) {
        if (ref.id())
            stations.append(Station(*ref.id(), u"n"_s, u"u"_s));
        else
            stations.append(Station::custom(*ref.name(), *ref.streamUrl()));
    }
    const QString payload = FavoritesTransfer::encodeQr(stations);
    if (FavoritesTransfer::decodeQr(payload) != refs)
        __builtin_trap();
    // Byte mode at level M holds 2331 bytes in version 40, the largest symbol.
    if (FavoritesTransfer::qrCode(payload).has_value() != (payload.size() <= 2331))
        __builtin_trap();
    return 0;
}
