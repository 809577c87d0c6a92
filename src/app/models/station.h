#pragma once

#include <QHash>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>

namespace brizolet {

using Json = nlohmann::ordered_json;

/// Where a station record came from. The enumerator names are also the JSON texts.
enum class StationSource { curated, radioBrowser, custom };

[[nodiscard]] QString stationSourceName(StationSource source);

/// A JSON value of the wrong type where a station field was expected.
class StationTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The optional fields of a station, given by name at construction.
struct StationFields {
    std::optional<QString> frequency;
    std::optional<QString> city;
    QStringList genres;
    std::optional<QString> logoUrl;
    std::optional<QString> logoAsset;
    StationSource source = StationSource::curated;
};

/// One radio station. Immutable: an edit produces a new record with the same id. Copies share
/// the record, so the cached search key is computed once per record.
class Station {
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString streamUrl READ streamUrl CONSTANT)
    Q_PROPERTY(QString frequency READ frequencyText CONSTANT)
    Q_PROPERTY(QString city READ cityText CONSTANT)
    Q_PROPERTY(QStringList genres READ genres CONSTANT)
    Q_PROPERTY(QString logoUrl READ logoUrlText CONSTANT)
    Q_PROPERTY(QString logoAsset READ logoAssetText CONSTANT)
    Q_PROPERTY(bool isCustom READ isCustom CONSTANT)
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)

public:
    using Fields = StationFields;

    /// An empty record (no id); only for containers and QML values that need a default.
    Station();
    Station(QString id, QString name, QString streamUrl, Fields fields = {});

    /// A station added by the listener. Without an id a fresh custom id is made.
    [[nodiscard]] static Station custom(
        const QString &name, const QString &streamUrl, const std::optional<QString> &id = std::nullopt);
    /// Throws StationTypeError on a missing required field or a field of the wrong type.
    [[nodiscard]] static Station fromJson(const Json &object);
    /// fromJson without the exception: absent, with the reason in `error` when asked for.
    [[nodiscard]] static std::optional<Station> read(const Json &object, std::string *error = nullptr);
    /// fromJson for a record read by Qt's JSON reader, which keeps lone surrogates of its strings.
    [[nodiscard]] static Station fromJson(const QJsonObject &object);
    /// Maps one Radio Browser directory record; absent when the record is rejected.
    /// Throws StationTypeError when a field has the wrong JSON type.
    [[nodiscard]] static std::optional<Station> fromRadioBrowser(const Json &record);

    [[nodiscard]] Json toJson() const;

    [[nodiscard]] const QString &id() const { return _d->id; }
    [[nodiscard]] const QString &name() const { return _d->name; }
    [[nodiscard]] const QString &streamUrl() const { return _d->streamUrl; }
    [[nodiscard]] const std::optional<QString> &frequency() const { return _d->fields.frequency; }
    [[nodiscard]] const std::optional<QString> &city() const { return _d->fields.city; }
    [[nodiscard]] const QStringList &genres() const { return _d->fields.genres; }
    [[nodiscard]] const std::optional<QString> &logoUrl() const { return _d->fields.logoUrl; }
    [[nodiscard]] const std::optional<QString> &logoAsset() const { return _d->fields.logoAsset; }
    [[nodiscard]] StationSource source() const { return _d->fields.source; }
    [[nodiscard]] const Fields &fields() const { return _d->fields; }

    [[nodiscard]] bool isCustom() const { return source() == StationSource::custom; }
    [[nodiscard]] bool isValid() const { return !_d->id.isEmpty(); }
    [[nodiscard]] QString subtitle() const;
    /// Search key over name, frequency and city; computed on first use, then cached.
    [[nodiscard]] const QString &searchKey() const;

    [[nodiscard]] bool operator==(const Station &other) const { return id() == other.id(); }

private:
    [[nodiscard]] QString frequencyText() const { return frequency().value_or(QString()); }
    [[nodiscard]] QString cityText() const { return city().value_or(QString()); }
    [[nodiscard]] QString logoUrlText() const { return logoUrl().value_or(QString()); }
    [[nodiscard]] QString logoAssetText() const { return logoAsset().value_or(QString()); }

    struct Data {
        QString id;
        QString name;
        QString streamUrl;
        Fields fields;
        mutable std::optional<QString> searchKey;
    };
    std::shared_ptr<const Data> _d;
};

[[nodiscard]] inline size_t qHash(const Station &station, size_t seed = 0)
{
    return qHash(station.id(), seed);
}

[[nodiscard]] QString toQString(const std::string &utf8);
/// An absolute http or https address with a host: the only stream and logo addresses taken from
/// outside data (the same rule as the custom station form).
[[nodiscard]] bool isWebAddress(const QString &text);
[[nodiscard]] std::string toStdString(const QString &text);

} // namespace brizolet

template<> struct std::hash<brizolet::Station> {
    size_t operator()(const brizolet::Station &station) const noexcept { return qHash(station.id()); }
};

Q_DECLARE_METATYPE(brizolet::Station)
