/*
 * Turns one Radio Browser directory record into a Station, or rejects it.
 * Station::fromRadioBrowser and fromRecord both run the mapRecord template, and the two valueOf
 * overloads hide whether the fields come from Json or a DirectoryRecord, so the rules are written
 * once. mapRecord checks the field types first, then rejects unusable records, and only then
 * derives frequency, city and genres. mayBeStation repeats the type and blank checks without
 * throwing, so a change to the accepted types has to be made in both places.
 */
#include "models/station_radio_browser.h"
#include "models/station.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace radio_browser_mapping {

namespace {

bool containsAny(const QString &text, std::initializer_list<QStringView> needles)
{
    for (QStringView needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

struct Keyword {
    QString text;
    int genre; // index into genreKeys
};

// The order is both the order of the resulting genres and the link to the keyword table: row 4
// there (rock, metal, blues, alternative) stands for key 4, "rock".
const std::array<QString, 8> genreKeys { u"news"_s, u"sports"_s, u"laika"_s, u"pop"_s, u"rock"_s, u"dance"_s,
    u"classical"_s, u"greek"_s };

// The keyword table, filed by first character, so that one pass over the text tries at each
// position only the keywords that can start there.
struct KeywordIndex {
    // Indexed by character code, so slot 'r' holds "rebet" and "rock". Keywords with a Greek first
    // letter share the list below.
    std::array<std::vector<Keyword>, 128> ascii;
    std::vector<Keyword> other;

    KeywordIndex()
    {
        const std::array<QStringList, 8> table { {
            { u"news"_s, u"talk"_s, u"ειδήσ"_s, u"ενημέρ"_s },
            { u"sport"_s, u"αθλητ"_s },
            { u"laik"_s, u"λαϊκ"_s, u"λαικ"_s, u"rebet"_s, u"ρεμπέτ"_s, u"traditional"_s, u"folk"_s,
                u"derti"_s },
            { u"pop"_s, u"hits"_s, u"top 40"_s },
            { u"rock"_s, u"metal"_s, u"blues"_s, u"alternative"_s },
            { u"dance"_s, u"electronic"_s, u"house"_s, u"trance"_s, u"techno"_s, u"edm"_s },
            { u"classical"_s, u"jazz"_s, u"chill"_s, u"lounge"_s, u"κλασικ"_s },
            { u"greek"_s, u"ελληνικ"_s, u"entexno"_s, u"έντεχν"_s },
        } };
        for (int genre = 0; genre < int(table.size()); ++genre) {
            for (const QString &keyword : table[genre]) {
                // A keyword must not be empty, since its first character picks the list, and must
                // be lower case, since the searched text is.
                const char16_t first = keyword.front().unicode();
                (first < ascii.size() ? ascii[first] : other).push_back({ keyword, genre });
            }
        }
    }
};

} // namespace

const QRegularExpression &_frequencyRe()
{
    static const QRegularExpression re(u"\\b((?:8[7-9]|9\\d|10[0-8])[.,]\\d)\\b"_s);
    return re;
}

std::optional<QString> _cityFromState(const QString &state)
{
    // Lower case serves the comparisons only; a region that matches none of them is returned in
    // its own spelling.
    const QString lower = state.toLower();
    if (lower.isEmpty() || lower == u"greece"_s || lower == u"hellas"_s)
        return std::nullopt;
    if (containsAny(lower, { u"athen", u"attic", u"attik" }))
        return u"Αθήνα"_s;
    if (containsAny(lower, { u"thessalon", u"θεσσαλον" }))
        return u"Θεσσαλονίκη"_s;
    return state;
}

// Matches count inside words too, so "popular" gives "pop". "Greek Rock, Hits" finds greek, rock
// and hits in that order, yet returns pop, rock, greek, because the flags are read out in table
// order and a genre is listed once.
QStringList _genresFromTags(const QString &text)
{
    static const KeywordIndex index;
    const QString lower = text.toLower();
    const QStringView view(lower);
    std::array<bool, genreKeys.size()> found {};
    for (qsizetype i = 0; i < view.size(); ++i) {
        const char16_t c = view[i].unicode();
        const std::vector<Keyword> &candidates = c < index.ascii.size() ? index.ascii[c] : index.other;
        for (const Keyword &keyword : candidates) {
            // In the shared list the first letters differ, so comparing that letter spares most
            // prefix comparisons; a genre already found is skipped.
            if (!found[keyword.genre] && keyword.text.front() == c && view.sliced(i).startsWith(keyword.text))
                found[keyword.genre] = true;
        }
    }
    QStringList genres;
    for (size_t genre = 0; genre < genreKeys.size(); ++genre) {
        if (found[genre])
            genres.append(genreKeys[genre]);
    }
    return genres;
}

} // namespace radio_browser_mapping

namespace {

using radio_browser_mapping::DirectoryRecord;
using Key = DirectoryRecord::Key;
using FieldValue = DirectoryRecord::Field;
using Type = DirectoryRecord::Type;

// Booleans, arrays and objects become Type::other, which every later type check refuses.
FieldValue valueOf(const Json &record, Key key)
{
    const auto it = record.find(DirectoryRecord::keyNames[key]);
    if (it == record.end() || it->is_null())
        return {};
    if (it->is_string())
        return { Type::string, toQString(it->get_ref<const std::string &>()) };
    if (it->is_number())
        return { Type::number, {}, it->get<double>() };
    return { Type::other };
}

const FieldValue &valueOf(const DirectoryRecord &record, Key key)
{
    return record.fields[key];
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw StationTypeError(std::string("Directory field \"") + key + "\" must be " + expected);
}

// Null and missing both read as the empty text.
template<typename Record> QString text(const Record &record, Key key)
{
    // For Json this is a temporary that the const reference keeps alive; for a DirectoryRecord it
    // is the record's own field.
    const FieldValue &value = valueOf(record, key);
    if (value.type != Type::null && value.type != Type::string)
        wrongType(DirectoryRecord::keyNames[key], "a string or null");
    return value.text;
}

// Truncated towards zero; compared as a double so that huge values cannot overflow an integer.
template<typename Record> double bitrate(const Record &record)
{
    const FieldValue &value = valueOf(record, Key::bitrate);
    if (value.type != Type::null && value.type != Type::number)
        wrongType("bitrate", "a number or null");
    // A missing bitrate has the default number 0 and so passes the limit in mapRecord. 1000.9
    // becomes 1000 and passes as well, while 1001 is rejected.
    return std::trunc(value.number);
}

template<typename Record> std::optional<Station> mapRecord(const Record &record)
{
    using namespace radio_browser_mapping;

    // Every field is type-checked before anything is rejected, so a malformed record fails the same
    // way whatever else it holds.
    const FieldValue &uuid = valueOf(record, Key::stationuuid);
    // Unlike the other fields, the id may not be null or missing.
    if (uuid.type != Type::string)
        wrongType("stationuuid", "a string");
    const QString resolved = text(record, Key::urlResolved);
    const QString url = text(record, Key::url);
    const QString rawName = text(record, Key::name);
    const double kbps = bitrate(record);
    const QString favicon = text(record, Key::favicon).trimmed();
    const QString tags = text(record, Key::tags);
    const QString state = text(record, Key::state).trimmed();

    // The resolved address wins unless it is blank; "  " therefore falls back to url.
    const QString streamUrl = (resolved.trimmed().isEmpty() ? url : resolved).trimmed();
    const QString name = rawName.trimmed();
    // A stream that is not on the web (file:, a device, a local pipe) is never handed to the player.
    if (streamUrl.isEmpty() || name.isEmpty() || kbps > 1000 || !isWebAddress(streamUrl))
        return std::nullopt;

    std::optional<QString> frequency;
    // Only the name is searched, and a comma becomes a point: "Radio 105,5" gives "105.5".
    if (const QRegularExpressionMatch match = _frequencyRe().match(name); match.hasMatch())
        frequency = match.captured(1).replace(u',', u'.');

    // The prefix marks the id as one from the directory. The space between tags and name keeps the
    // last tag and the first word of the name from running together.
    return Station(u"rb:"_s + uuid.text, name, streamUrl,
        Station::Fields {
            .frequency = std::move(frequency),
            .city = _cityFromState(state),
            .genres = _genresFromTags(tags + u' ' + name), // lower-cased inside
            .logoUrl = favicon.startsWith(u"http"_s) ? std::optional(favicon) : std::nullopt,
            .source = StationSource::radioBrowser,
        });
}

} // namespace

std::optional<Station> radio_browser_mapping::fromRecord(const DirectoryRecord &record)
{
    return mapRecord(record);
}

// False means fromRecord would throw or return nothing. True is no promise: a bitrate above 1000
// or an address that is not http or https is still rejected there.
bool radio_browser_mapping::mayBeStation(const DirectoryRecord &record)
{
    const auto nonBlank = [&record](Key key) {
        const FieldValue &value = record.fields[key];
        return value.type == Type::string && !value.text.trimmed().isEmpty();
    };
    for (int key = 0; key < Key::keyCount; ++key) {
        const Type type = record.fields[key].type;
        const bool fits = key == Key::stationuuid ? type == Type::string
            : key == Key::bitrate                 ? (type == Type::null || type == Type::number)
                                                  : (type == Type::null || type == Type::string);
        if (!fits)
            return false;
    }
    return nonBlank(Key::name) && (nonBlank(Key::url) || nonBlank(Key::urlResolved));
}

std::optional<Station> Station::fromRadioBrowser(const Json &record)
{
    if (!record.is_object())
        throw StationTypeError("A directory record must be a JSON object");
    return mapRecord(record);
}

} // namespace brizolet
