// libFuzzer target: a directory answer through the app's reader (simdjson's on-demand parser with
// the app's checks of each value), the record mapping and the de-duplication. The reader is also
// checked against nlohmann's parser: both must accept the same texts (apart from the differences
// listed below) and map every record alike.

#include "data/radio_browser_answer.h"
#include "data/radio_browser_api.h"
#include "data/station_dedupe.h"
#include "models/station_radio_browser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using namespace brizolet;

namespace {

struct Mapped {
    bool typeError = false;
    std::string json;
};

template<typename F> Mapped mapWith(F map)
{
    try {
        const std::optional<Station> station = map();
        return { false, station ? station->toJson().dump() : std::string("rejected") };
    } catch (const StationTypeError &) {
        return { true, {} };
    }
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));

    std::optional<radio_browser_answer::StationsAnswer> answer;
    std::string readerError;
    try {
        answer = radio_browser_answer::read(body);
    } catch (const std::runtime_error &error) {
        readerError = error.what();
    }

    std::optional<Json> json;
    std::string nlohmannError;
    try {
        json = Json::parse(body.constBegin(), body.constEnd());
    } catch (const Json::exception &error) {
        nlohmannError = error.what();
    }

    if (answer.has_value() != json.has_value()) {
        // Known differences: the reader bounds nesting, keeps lone surrogates and out-of-range
        // numbers, does not skip a byte order mark, and reads on past a NUL byte where nlohmann
        // takes it for the end of the text.
        const bool known = readerError.find("nested too deeply") != std::string::npos
            || readerError.find("too deep") != std::string::npos || std::memchr(data, 0, size) != nullptr
            || nlohmannError.find("surrogate") != std::string::npos
            || nlohmannError.find("out_of_range.406") != std::string::npos
            || (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0);
        check(known);
        return 0;
    }
    if (!answer)
        return 0;

    check(answer->arrayOfObjects
        == (json->is_array()
            && std::all_of(json->begin(), json->end(), [](const Json &e) { return e.is_object(); })));
    if (!answer->arrayOfObjects)
        return 0;
    check(answer->records.size() == qsizetype(json->size()));
    for (qsizetype i = 0; i < answer->records.size(); ++i) {
        const Mapped viaReader
            = mapWith([&] { return radio_browser_mapping::fromRecord(answer->records.at(i)); });
        const Mapped viaNlohmann = mapWith([&] { return Station::fromRadioBrowser((*json)[size_t(i)]); });
        check(viaReader.typeError == viaNlohmann.typeError && viaReader.json == viaNlohmann.json);
    }

    try {
        const QList<Station> stations = stationsFromAnswer(*answer);
        for (const Station &station : stations) {
            check(station.id().startsWith(QStringLiteral("rb:")));
            check(!station.name().isEmpty() && station.name() == station.name().trimmed());
            check(!station.streamUrl().isEmpty());
            check(station.source() == StationSource::radioBrowser);
        }
        check(station_dedupe::dedupe(stations).size() == stations.size());
    } catch (const StationTypeError &) { }
    return 0;
}
