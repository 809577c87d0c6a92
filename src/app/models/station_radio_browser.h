#pragma once

#include "models/station.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The pieces of Station::fromRadioBrowser that derive what the directory does not say in the
// app's own terms; declared here so that they can be checked one by one.
namespace brizolet::radio_browser_mapping {

/// An FM frequency from 87.0 to 108.9 with one decimal, point or comma, as a word of its own.
[[nodiscard]] const QRegularExpression &_frequencyRe();
/// One of the two category cities, the directory's own region text, or absent for the country.
[[nodiscard]] std::optional<QString> _cityFromState(const QString &state);
/// Genre keys whose keywords occur anywhere in the lower-cased text, in table order.
[[nodiscard]] QStringList _genresFromTags(const QString &text);

/// The fields of one directory record that the mapping reads, each with the JSON type it had.
/// The directory's answer is read straight into these (see data/radio_browser_answer.h).
struct DirectoryRecord {
    enum Key { stationuuid, name, url, urlResolved, bitrate, favicon, tags, state, keyCount };
    /// A missing key reads as null.
    enum class Type : quint8 { null, string, number, other };
    struct Field {
        Type type = Type::null;
        QString text;
        double number = 0;
    };

    /// The JSON key of each Key.
    static constexpr std::array<const char *, keyCount> keyNames { "stationuuid", "name", "url",
        "url_resolved", "bitrate", "favicon", "tags", "state" };

    std::array<Field, keyCount> fields;
};

/// Station::fromRadioBrowser for a record read into a DirectoryRecord: same rules, same
/// StationTypeError.
[[nodiscard]] std::optional<Station> fromRecord(const DirectoryRecord &record);

/// Whether fromRecord could make a station of the record: every field of its type, an id, a name
/// and a stream address. Answers without throwing, so that an answer of millions of unusable
/// records costs no exception per record.
[[nodiscard]] bool mayBeStation(const DirectoryRecord &record);

} // namespace brizolet::radio_browser_mapping
