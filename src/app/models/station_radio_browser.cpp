#include "models/station_radio_browser.h"
#include "models/station.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace radio_browser_mapping {

namespace {

struct GenreKeywords {
    QString genre;
    QStringList keywords;
};

const std::array<GenreKeywords, 8> &genreTable()
{
    static const std::array<GenreKeywords, 8> table { {
        { u"news"_s, { u"news"_s, u"talk"_s, u"ειδήσ"_s, u"ενημέρ"_s } },
        { u"sports"_s, { u"sport"_s, u"αθλητ"_s } },
        { u"laika"_s,
            { u"laik"_s, u"λαϊκ"_s, u"λαικ"_s, u"rebet"_s, u"ρεμπέτ"_s, u"traditional"_s, u"folk"_s,
                u"derti"_s } },
        { u"pop"_s, { u"pop"_s, u"hits"_s, u"top 40"_s } },
        { u"rock"_s, { u"rock"_s, u"metal"_s, u"blues"_s, u"alternative"_s } },
        { u"dance"_s, { u"dance"_s, u"electronic"_s, u"house"_s, u"trance"_s, u"techno"_s, u"edm"_s } },
        { u"classical"_s, { u"classical"_s, u"jazz"_s, u"chill"_s, u"lounge"_s, u"κλασικ"_s } },
        { u"greek"_s, { u"greek"_s, u"ελληνικ"_s, u"entexno"_s, u"έντεχν"_s } },
    } };
    return table;
}

bool containsAny(const QString &text, std::initializer_list<QStringView> needles)
{
    for (QStringView needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

} // namespace

const QRegularExpression &_frequencyRe()
{
    static const QRegularExpression re(u"\\b((?:8[7-9]|9\\d|10[0-8])[.,]\\d)\\b"_s);
    return re;
}

std::optional<QString> _cityFromState(const QString &state)
{
    const QString lower = state.toLower();
    if (lower.isEmpty() || lower == u"greece"_s || lower == u"hellas"_s)
        return std::nullopt;
    if (containsAny(lower, { u"athen", u"attic", u"attik" }))
        return u"Αθήνα"_s;
    if (containsAny(lower, { u"thessalon", u"θεσσαλον" }))
        return u"Θεσσαλονίκη"_s;
    return state;
}

QStringList _genresFromTags(const QString &text)
{
    const QString lower = text.toLower();
    QStringList genres;
    for (const GenreKeywords &row : genreTable()) {
        for (const QString &keyword : row.keywords) {
            if (lower.contains(keyword)) {
                genres.append(row.genre);
                break;
            }
        }
    }
    return genres;
}

} // namespace radio_browser_mapping

namespace {

const Json &field(const Json &record, const char *key)
{
    static const Json missing;
    const auto it = record.find(key);
    return it == record.end() ? missing : *it;
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw StationTypeError(std::string("Directory field \"") + key + "\" must be " + expected);
}

// Absent and null both read as the empty text.
QString text(const Json &record, const char *key)
{
    const Json &value = field(record, key);
    if (value.is_null())
        return {};
    if (!value.is_string())
        wrongType(key, "a string or null");
    return toQString(value.get_ref<const std::string &>());
}

// Truncated towards zero; compared as a double so that huge values cannot overflow an integer.
double bitrate(const Json &record)
{
    const Json &value = field(record, "bitrate");
    if (value.is_null())
        return 0;
    if (!value.is_number())
        wrongType("bitrate", "a number or null");
    return std::trunc(value.get<double>());
}

} // namespace

std::optional<Station> Station::fromRadioBrowser(const Json &record)
{
    using namespace radio_browser_mapping;

    if (!record.is_object())
        throw StationTypeError("A directory record must be a JSON object");
    // Every field is type-checked before anything is rejected, so a malformed record fails the same
    // way whatever else it holds.
    const Json &uuid = field(record, "stationuuid");
    if (!uuid.is_string())
        wrongType("stationuuid", "a string");
    const QString resolved = text(record, "url_resolved");
    const QString url = text(record, "url");
    const QString rawName = text(record, "name");
    const double kbps = bitrate(record);
    const QString favicon = text(record, "favicon").trimmed();
    const QString tags = text(record, "tags");
    const QString state = text(record, "state").trimmed();

    const QString streamUrl = (resolved.trimmed().isEmpty() ? url : resolved).trimmed();
    const QString name = rawName.trimmed();
    if (streamUrl.isEmpty() || name.isEmpty() || kbps > 1000)
        return std::nullopt;

    std::optional<QString> frequency;
    if (const QRegularExpressionMatch match = _frequencyRe().match(name); match.hasMatch())
        frequency = match.captured(1).replace(u',', u'.');

    return Station(u"rb:"_s + toQString(uuid.get_ref<const std::string &>()), name, streamUrl,
        Fields {
            .frequency = std::move(frequency),
            .city = _cityFromState(state),
            .genres = _genresFromTags(tags.toLower() + u' ' + name.toLower()),
            .logoUrl = favicon.startsWith(u"http"_s) ? std::optional(favicon) : std::nullopt,
            .source = StationSource::radioBrowser,
        });
}

} // namespace brizolet
