// Parsing, mapping and de-duplicating a directory answer of 3000 Greek stations, the size the
// stations request asks for. Run from a Release build.

#include "data/radio_browser_api.h"
#include "data/station_dedupe.h"
#include "util/greek_text.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <array>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

using namespace brizolet;

namespace {

// Joined by appending: GCC 12 warns falsely (-Wrestrict) about "literal" + std::string.
std::string cat(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (std::string_view part : parts)
        text.append(part);
    return text;
}

// 3000 records in the directory's shape, most clicked first, with the mix the real answer has:
// Greek and Latin names, frequencies with point or comma, blank url_resolved, repeats sharing a
// stream or a name, nulls, HLS entries and the odd over-high bit rate.
std::string generateAnswer(int count)
{
    static const std::array<const char *, 16> words { "Sfera", "Kosmos", "Ρυθμός", "Δίεση", "Love", "Rock",
        "Μελωδία", "Λάμψη", "Jazz", "Athens", "Παραπολιτικά", "Sport", "Ελληνικός", "Red", "Menta", "Άλφα" };
    static const std::array<const char *, 8> tags { "pop,greek,hits", "news,talk", "rock,alternative",
        "λαϊκά,ελληνικά", "dance,house,edm", "jazz,lounge,chill", "sports", "" };
    static const std::array<const char *, 8> states { "Attica", "Athens", "Thessaloniki", "Crete", "Greece",
        "", "Πελοπόννησος", "Central Macedonia" };
    std::mt19937 random(3000);
    Json answer = Json::array();
    for (int i = 0; i < count; ++i) {
        const int frequency = 870 + int(random() % 220);
        // Word pairs plus a number keep names apart as in the directory, where name twins are rare.
        std::string name = cat({ words[random() % words.size()], " ", words[random() % words.size()], " ",
            std::to_string(i % 997) });
        if (random() % 3 != 0)
            name += ' ' + std::to_string(frequency / 10) + (random() % 2 ? "." : ",")
                + std::to_string(frequency % 10);
        // Every tenth record repeats an earlier stream under another spelling.
        const int streamNumber = (i % 10 == 9) ? i - 7 : i;
        const std::string stream
            = cat({ "http://stream", std::to_string(streamNumber), ".example.gr:8000/live" });
        const bool hls = random() % 40 == 0;
        Json record {
            { "changeuuid", cat({ "c", std::to_string(i) }) },
            { "stationuuid", cat({ "0f6b2a1c-", std::to_string(100000 + i) }) },
            { "serveruuid", nullptr },
            { "name", name },
            { "url", stream },
            { "url_resolved",
                random() % 5 == 0
                    ? ""
                    : (i % 10 == 9 ? cat({ "https", std::string_view(stream).substr(4), "?t=1" }) : stream) },
            { "homepage", cat({ "https://www.example.gr/", std::to_string(i) }) },
            { "favicon",
                random() % 4 == 0 ? Json(nullptr)
                                  : Json(cat({ "https://www.example.gr/icon", std::to_string(i), ".png" })) },
            { "tags", random() % 6 == 0 ? Json(nullptr) : Json(tags[random() % tags.size()]) },
            { "country", "Greece" },
            { "countrycode", "GR" },
            { "iso_3166_2", nullptr },
            { "state", states[random() % states.size()] },
            { "language", "greek" },
            { "languagecodes", "el" },
            { "votes", int(random() % 500) },
            { "lastchangetime", "2025-11-03 18:20:11" },
            { "lastchangetime_iso8601", "2025-11-03T18:20:11Z" },
            { "codec", hls ? "AAC" : "MP3" },
            { "bitrate", random() % 300 == 0 ? 1001 : 128 },
            { "hls", hls ? 1 : 0 },
            { "lastcheckok", 1 },
            { "lastchecktime", "2026-01-12 04:11:52" },
            { "lastchecktime_iso8601", "2026-01-12T04:11:52Z" },
            { "lastcheckoktime", "2026-01-12 04:11:52" },
            { "lastcheckoktime_iso8601", "2026-01-12T04:11:52Z" },
            { "lastlocalchecktime", "2026-01-11 22:40:05" },
            { "lastlocalchecktime_iso8601", "2026-01-11T22:40:05Z" },
            { "clicktimestamp", "2026-01-12 09:02:44" },
            { "clicktimestamp_iso8601", "2026-01-12T09:02:44Z" },
            { "clickcount", count - i },
            { "clicktrend", int(random() % 11) - 5 },
            { "ssl_error", 0 },
            { "geo_lat", nullptr },
            { "geo_long", nullptr },
            { "has_extended_info", false },
        };
        answer.push_back(std::move(record));
    }
    return answer.dump();
}

const std::string &answer3000()
{
    static const std::string text = generateAnswer(3000);
    return text;
}

void parseMapDedupe(benchmark::State &state)
{
    const QByteArray body = QByteArray::fromStdString(answer3000());
    qsizetype kept = 0;
    for (auto _ : state) {
        const QList<Station> stations = stationsFromAnswer(radio_browser_answer::read(body));
        kept = stations.size();
        benchmark::DoNotOptimize(stations.constData());
    }
    state.counters["bytes"] = double(body.size());
    state.counters["kept"] = double(kept);
}

void parseOnly(benchmark::State &state)
{
    const QByteArray body = QByteArray::fromStdString(answer3000());
    for (auto _ : state) {
        const auto answer = radio_browser_answer::read(body);
        benchmark::DoNotOptimize(answer.records.constData());
    }
}

// What a general parser costs: Qt's, the faster of the two at hand, and nlohmann, the project's
// JSON library elsewhere.
void parseOnlyQt(benchmark::State &state)
{
    const QByteArray body = QByteArray::fromStdString(answer3000());
    for (auto _ : state) {
        const QJsonDocument json = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(json.isArray());
    }
}

void parseOnlyNlohmann(benchmark::State &state)
{
    const std::string &body = answer3000();
    for (auto _ : state) {
        const Json json = Json::parse(body);
        benchmark::DoNotOptimize(json.size());
    }
}

void mapAndDedupe(benchmark::State &state)
{
    const auto answer = radio_browser_answer::read(QByteArray::fromStdString(answer3000()));
    for (auto _ : state) {
        const QList<Station> stations = stationsFromAnswer(answer);
        benchmark::DoNotOptimize(stations.constData());
    }
}

// The identity keys of 3000 stations as the app builds them: a hand-made address reader with the
// URL parser as fallback, and name clean-up in single passes.
void keysHandMade(benchmark::State &state)
{
    const QList<Station> stations
        = stationsFromAnswer(radio_browser_answer::read(QByteArray::fromStdString(answer3000())));
    for (auto _ : state) {
        for (const Station &station : stations)
            benchmark::DoNotOptimize(station_dedupe::keyList(station).size());
    }
}

// The same keys from the packaged tools alone: QUrl for every address and regular expressions for
// the names. Their cost decides whether the hand-made readers stay.
QString packagedNameKey(const QString &text)
{
    static const QRegularExpression noise(QStringLiteral("\\b(fm|radio|radiofono)\\b"));
    static const QRegularExpression repeated(QStringLiteral("(\\d+\\.\\d)\\1"));
    QString key = searchKeyOf(text);
    key.remove(noise);
    key.remove(u' ');
    key.replace(repeated, QStringLiteral("\\1"));
    return key;
}

void keysPackaged(benchmark::State &state)
{
    const QList<Station> stations
        = stationsFromAnswer(radio_browser_answer::read(QByteArray::fromStdString(answer3000())));
    for (auto _ : state) {
        for (const Station &station : stations) {
            QVarLengthArray<QString, 3> keys;
            keys.append(QStringLiteral("url:") + station_dedupe::urlKeyParsed(station.streamUrl()));
            keys.append(QStringLiteral("name:") + packagedNameKey(station.name()));
            if (station.frequency())
                keys.append(
                    QStringLiteral("name:") + packagedNameKey(station.name() + u' ' + *station.frequency()));
            benchmark::DoNotOptimize(keys.size());
        }
    }
}

} // namespace

BENCHMARK(keysHandMade)->Unit(benchmark::kMillisecond);
BENCHMARK(keysPackaged)->Unit(benchmark::kMillisecond);
BENCHMARK(parseMapDedupe)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnlyQt)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnlyNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(mapAndDedupe)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
