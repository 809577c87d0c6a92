/*
 * Builds stations from JSON or from plain values, writes them back, and derives their display and
 * search texts. Two readers apply the same field rules: the one for Json records the first problem
 * and returns nothing, while the one for QJsonObject throws StationTypeError at once. Both end in
 * the same constructor, which puts everything into one data object behind `_d`. toJson() writes
 * the names that both readers look up, so a renamed field has to change in all three places.
 */
#include "models/station.h"

#include "util/greek_text.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringDecoder>
#include <QUrl>

#include <atomic>
#include <chrono>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// One counter for the whole process, so two custom stations made in the same microsecond differ.
std::atomic<quint64> customSequence { 0 };

// The clock part keeps ids from different runs apart, since the counter starts at 0 in each
// process. At 1700000000000000 microseconds the first id is "custom:1700000000000000-0"; a second
// one in the same microsecond ends in "-1".
QString customId()
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return u"custom:%1-%2"_s.arg(micros).arg(customSequence.fetch_add(1));
}

// A missing key gives a reference to one shared null value, so callers treat "absent" and "null"
// alike. Otherwise the reference points into `object` and is valid only as long as that is.
const Json &member(const Json &object, const char *key)
{
    static const Json missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

// Outside lists may hold millions of unusable elements: the readers below note what is wrong
// instead of throwing, since an exception per element costs more than reading it, and the message
// is only written when somebody asks for it.
struct Problem {
    // Both point at string literals, so noting a problem allocates nothing. A null `key` after a
    // failed read means the value was not an object at all.
    const char *key = nullptr;
    const char *what = nullptr;
};

// `out` is written only for a string. An optional field that is absent or null succeeds and leaves
// `out` empty, while a number such as 5 fails for either kind. An empty string counts as present,
// even for a required field.
bool readText(
    const Json &object, const char *key, bool required, std::optional<QString> &out, Problem &problem)
{
    const Json &value = member(object, key);
    if (value.is_string()) {
        out = toQString(value.get_ref<const std::string &>());
        return true;
    }
    if (!required && value.is_null())
        return true;
    problem = { key, required ? "must be a string" : "must be a string or null" };
    return false;
}

// Absent or null means no genres. A single element that is not a string fails the whole station,
// and the genres appended before it are dropped with the rest by read().
bool readGenres(const Json &object, QStringList &genres, Problem &problem)
{
    const Json &value = member(object, "genres");
    if (value.is_null())
        return true;
    if (!value.is_array()) {
        problem = { "genres", "must be an array" };
        return false;
    }
    genres.reserve(qsizetype(value.size()));
    for (const Json &genre : value) {
        if (!genre.is_string()) {
            problem = { "genres", "must hold strings" };
            return false;
        }
        genres.append(toQString(genre.get_ref<const std::string &>()));
    }
    return true;
}

// Cannot fail: a missing, non-string or unknown source counts as curated. The match is
// case-sensitive, so "Custom" is curated too.
StationSource sourceOf(const Json &object)
{
    const Json &value = member(object, "source");
    if (value.is_string()) {
        const auto &text = value.get_ref<const std::string &>();
        if (text == "radioBrowser")
            return StationSource::radioBrowser;
        if (text == "custom")
            return StationSource::custom;
    }
    return StationSource::curated;
}

// A missing key yields an undefined value, which is not a string, so it throws just like null or a
// number.
QString requiredText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw StationTypeError(
            "Station field \"" + std::string(key.data(), size_t(key.size())) + "\" must be a string");
    return value.toString();
}

// An empty string is returned as a present value; only null or a missing key gives nullopt.
std::optional<QString> optionalText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        throw StationTypeError(
            "Station field \"" + std::string(key.data(), size_t(key.size())) + "\" must be a string or null");
    return value.toString();
}

QStringList genreList(const QJsonObject &object)
{
    const QJsonValue value = object.value("genres"_L1);
    if (value.isNull() || value.isUndefined())
        return {};
    if (!value.isArray())
        throw StationTypeError("Station field \"genres\" must be an array");
    const QJsonArray array = value.toArray();
    QStringList genres;
    genres.reserve(array.size());
    for (const QJsonValue &genre : array) {
        if (!genre.isString())
            throw StationTypeError("Station field \"genres\" must hold strings");
        genres.append(genre.toString());
    }
    return genres;
}

// A QJsonValue equals a string only if it holds that very string, so other types fall through to
// curated without a type check.
StationSource sourceOf(const QJsonObject &object)
{
    const QJsonValue value = object.value("source"_L1);
    if (value == u"radioBrowser"_s)
        return StationSource::radioBrowser;
    if (value == u"custom"_s)
        return StationSource::custom;
    return StationSource::curated;
}

} // namespace

// The prefix test alone would accept a bare scheme with nothing after it; the parse below rejects
// that for its empty host. Spaces around the text are ignored for the test only, and the caller's
// string keeps them.
bool isWebAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The cheap test first: directory lists run every record through this.
    if (!trimmed.startsWith(u"http://"_s, Qt::CaseInsensitive)
        && !trimmed.startsWith(u"https://"_s, Qt::CaseInsensitive))
        return false;
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

QString toQString(const std::string &utf8)
{
    // fromUtf8 drops a leading byte-order mark; inside a JSON string it is text and must survive a
    // round trip.
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The length is passed explicitly, so a NUL character inside the text does not cut it short.
    return decoder(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

std::string toStdString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return { utf8.constData(), size_t(utf8.size()) };
}

// These are the exact spellings both sourceOf() functions compare with; changing one here alone
// would make saved stations of that source read back as curated.
QString stationSourceName(StationSource source)
{
    switch (source) {
    case StationSource::radioBrowser:
        return u"radioBrowser"_s;
    case StationSource::custom:
        return u"custom"_s;
    case StationSource::curated:
        break;
    }
    return u"curated"_s;
}

// Even an empty station gets a data object, so methods such as searchKey() follow `_d` without a
// null check.
Station::Station()
    : Station(QString(), QString(), QString())
{ }

Station::Station(QString id, QString name, QString streamUrl, Fields fields)
    : _d(std::make_shared<const Data>(
        Data { std::move(id), std::move(name), std::move(streamUrl), std::move(fields), std::nullopt }))
{ }

// An id that is passed in is kept as it is, which lets a stored custom station keep its identity;
// only nullopt makes a new one.
Station Station::custom(const QString &name, const QString &streamUrl, const std::optional<QString> &id)
{
    return Station(id ? *id : customId(), name, streamUrl, Fields { .source = StationSource::custom });
}

// The && chain stops at the first bad field, so with both "name" and "city" wrong the error speaks
// of "name". `error` may be null and is left untouched on success.
std::optional<Station> Station::read(const Json &object, std::string *error)
{
    Problem problem;
    std::optional<QString> id, name, streamUrl;
    Fields fields;
    const bool ok = object.is_object() && readText(object, "id", true, id, problem)
        && readText(object, "name", true, name, problem)
        && readText(object, "streamUrl", true, streamUrl, problem)
        && readText(object, "frequency", false, fields.frequency, problem)
        && readText(object, "city", false, fields.city, problem) && readGenres(object, fields.genres, problem)
        && readText(object, "logoUrl", false, fields.logoUrl, problem)
        && readText(object, "logoAsset", false, fields.logoAsset, problem);
    if (!ok) {
        if (error) {
            *error = problem.key ? std::string("Station field \"") + problem.key + "\" " + problem.what
                                 : std::string("A station must be a JSON object");
        }
        return std::nullopt;
    }
    fields.source = sourceOf(object);
    // The three required texts are set here, because readText() returns true for a required field
    // only after filling it.
    return Station(std::move(*id), std::move(*name), std::move(*streamUrl), std::move(fields));
}

// For an object whose "id" is 5 this throws: Station field "id" must be a string.
Station Station::fromJson(const Json &object)
{
    std::string error;
    std::optional<Station> station = read(object, &error);
    if (!station)
        throw StationTypeError(error);
    return std::move(*station);
}

// The constructor's arguments have no fixed order of evaluation, so with several bad fields it is
// not certain which one the exception names.
Station Station::fromJson(const QJsonObject &object)
{
    return Station(requiredText(object, "id"_L1), requiredText(object, "name"_L1),
        requiredText(object, "streamUrl"_L1),
        Fields {
            .frequency = optionalText(object, "frequency"_L1),
            .city = optionalText(object, "city"_L1),
            .genres = genreList(object),
            .logoUrl = optionalText(object, "logoUrl"_L1),
            .logoAsset = optionalText(object, "logoAsset"_L1),
            .source = sourceOf(object),
        });
}

// Optional fields without a value are left out, while "genres" and "source" are written for every
// station. The list reader in station_json takes its set of accepted keys from this output for a
// fully filled station, so a new optional field must be filled in there as well or that reader
// will skip it.
Json Station::toJson() const
{
    Json object = Json::object();
    object["id"] = toStdString(id());
    object["name"] = toStdString(name());
    object["streamUrl"] = toStdString(streamUrl());
    if (frequency())
        object["frequency"] = toStdString(*frequency());
    if (city())
        object["city"] = toStdString(*city());
    Json genreArray = Json::array();
    for (const QString &genre : genres())
        genreArray.push_back(toStdString(genre));
    object["genres"] = std::move(genreArray);
    if (logoUrl())
        object["logoUrl"] = toStdString(*logoUrl());
    if (logoAsset())
        object["logoAsset"] = toStdString(*logoAsset());
    object["source"] = toStdString(stationSourceName(source()));
    return object;
}

// Custom stations return before frequency and city are looked at. Otherwise "98.4" and "Πάτρα"
// give "98.4 · Πάτρα", one of them alone stands without the separator, and neither gives the
// fallback text.
QString Station::subtitle() const
{
    if (isCustom())
        return u"Δικός σου σταθμός"_s;
    QStringList parts;
    if (frequency())
        parts.append(*frequency());
    if (city())
        parts.append(*city());
    return parts.isEmpty() ? u"Web radio"_s : parts.join(u" · "_s);
}

// Computed on the first call and kept in `_d`, so filtering a long list again does not fold the
// same text twice. The spaces keep the end of one field from running into the start of the next.
const QString &Station::searchKey() const
{
    if (!_d->searchKey)
        _d->searchKey = searchKeyOf(
            name() + u' ' + frequency().value_or(QString()) + u' ' + city().value_or(QString()));
    return *_d->searchKey;
}

} // namespace brizolet
