// The imports at their limits: a favorites file of 100000 stations, a QR payload that inflates to
// just under its limit, the duplicate check of a 100000-station import, and a logo declaring
// 30000 × 30000 pixels.
#include "data/favorites_transfer.h"
#include "state/stations_controller.h"
#include "ui/station_logo_image.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include <zlib.h>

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

void decodeFileOf200kEmptyObjects(benchmark::State &state)
{
    QByteArray list = "{}";
    for (int i = 1; i < 200000; ++i)
        list += ",{}";
    const QString file = QString::fromUtf8(R"({"app":"boulaki","favorites":[)" + list + "]}");
    for (auto _ : state)
        benchmark::DoNotOptimize(FavoritesTransfer::decodeFile(file));
}
BENCHMARK(decodeFileOf200kEmptyObjects)->Unit(benchmark::kMillisecond);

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
        benchmark::DoNotOptimize(StationsController::_without(existing, incoming));
}
BENCHMARK(duplicateCheckOf100kStations)->Unit(benchmark::kMillisecond);

void logoDeclaring30000Squared(benchmark::State &state)
{
    // Only the header matters: the size it declares is refused before any decoding.
    QImage small(8, 8, QImage::Format_Mono);
    small.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // Width and height sit at bytes 16..23, inside the IHDR chunk whose CRC then no longer
    // matches; Qt reads the size without checking it.
    for (int at : { 16, 20 }) {
        png[at] = 0;
        png[at + 1] = 0;
        png[at + 2] = char(30000 >> 8);
        png[at + 3] = char(30000 & 0xFF);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(StationLogoImage::decode(png, 52));
}
BENCHMARK(logoDeclaring30000Squared)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
