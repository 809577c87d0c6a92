// The imports at their limits: a favorites file of 100000 stations and one of empty objects up to
// the file size limit, a QR payload that inflates to just under its limit, the duplicate check of a
// 100000-station import, and a logo declaring 30000 × 30000 pixels.
#include "data/favorites_transfer.h"
#include "state/favorites_controller.h"
#include "ui/station_logo_image.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <array>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

QList<Station> stations(int count)
{
    QList<Station> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(Station(u"rb:%1"_s.arg(i), u"Σταθμός %1"_s.arg(i), u"http://s.example/%1"_s.arg(i),
            { .city = u"Αθήνα"_s, .genres = { u"news"_s }, .source = StationSource::radioBrowser }));
    return list;
}

QByteArray rawDeflate(const QByteArray &input)
{
    z_stream stream {};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

void decodeFileOf100kStations(benchmark::State &state)
{
    // Short records, so that 100000 of them fit under the file size limit.
    QList<Station> list;
    list.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        list.append(Station(u"rb:%1"_s.arg(i), u"Σ %1"_s.arg(i), u"http://s.gr/%1"_s.arg(i)));
    const QString file = FavoritesTransfer::encodeFile(list);
    // A file over the size limit is refused before it is read, which would time nothing.
    const auto decoded = FavoritesTransfer::decodeFile(file);
    if (!decoded || decoded->size() != 100000) {
        state.SkipWithError("the file was not read in full");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FavoritesTransfer::decodeFile(file));
    state.counters["bytes"] = double(file.toUtf8().size());
}
BENCHMARK(decodeFileOf100kStations)->Unit(benchmark::kMillisecond);

// As many empty objects as the file size limit holds (some 5.6 million): none is a station.
void decodeFileOfEmptyObjectsAtTheLimit(benchmark::State &state)
{
    const QByteArray head = R"({"app":"boulaki","favorites":[{})";
    const QByteArray tail = "]}";
    const qsizetype count = (FavoritesTransfer::maxFileBytes - head.size() - tail.size()) / 3 + 1;
    const QString file = QString::fromUtf8(head + QByteArray(",{}").repeated(count - 1) + tail);
    if (file.size() > FavoritesTransfer::maxFileBytes || !FavoritesTransfer::decodeFile(file)) {
        state.SkipWithError("the file was refused before it was read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FavoritesTransfer::decodeFile(file));
    state.counters["elements"] = double(count);
}
BENCHMARK(decodeFileOfEmptyObjectsAtTheLimit)->Unit(benchmark::kMillisecond);

void decodeQrInflatingNearTheLimit(benchmark::State &state)
{
    const qsizetype count = (FavoritesTransfer::maxQrJsonBytes - 2) / 3;
    QByteArray json = "[{}";
    for (qsizetype i = 1; i < count; ++i)
        json += ",{}";
    json += ']';
    const QString payload = FavoritesTransfer::qrPrefix.toString()
        + QString::fromLatin1(
            rawDeflate(json).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    for (auto _ : state)
        benchmark::DoNotOptimize(FavoritesTransfer::decodeQrUncached(payload));
}
BENCHMARK(decodeQrInflatingNearTheLimit)->Unit(benchmark::kMillisecond);

void duplicateCheckOf100kStations(benchmark::State &state)
{
    const QList<Station> existing = stations(1000);
    const QList<Station> incoming = stations(100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FavoritesController::without(existing, incoming));
}
BENCHMARK(duplicateCheckOf100kStations)->Unit(benchmark::kMillisecond);

// A whole, valid PNG of 30000 × 30000 black RGB pixels (2.6 MB, as it compresses well): Qt's
// reader scales it row by row, all 900 million pixels, were its declared size not refused first.
QByteArray blackPng(quint32 side)
{
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    const auto be32 = [](QByteArray &to, quint32 v) {
        to.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    const auto chunk = [&](const char *type, const QByteArray &data) {
        be32(out, quint32(data.size()));
        const QByteArray typed = QByteArray(type) + data;
        out += typed;
        be32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    };
    QByteArray header;
    be32(header, side);
    be32(header, side);
    header.append(char(8)).append(char(2)); // 8-bit RGB
    header.append(char(0)).append(char(0)).append(char(0));
    chunk("IHDR", header);
    z_stream stream {};
    // Runs of zeros: the run-length strategy packs them as tightly as the default, far faster.
    deflateInit2(&stream, 9, Z_DEFLATED, 15, 8, Z_RLE);
    const QByteArray row(3 * qsizetype(side) + 1, '\0');
    QByteArray compressed;
    std::array<char, 65536> buffer {};
    for (quint32 y = 0; y < side; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
            stream.avail_out = uInt(buffer.size());
            deflate(&stream, y + 1 == side ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(buffer.data(), qsizetype(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return out;
}

void logoDeclaring30000Squared(benchmark::State &state)
{
    const QByteArray png = blackPng(30000);
    for (auto _ : state)
        benchmark::DoNotOptimize(StationLogoImage::decode(png, 52));
    state.counters["bytes"] = double(png.size());
}
BENCHMARK(logoDeclaring30000Squared)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
