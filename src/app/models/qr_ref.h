#pragma once

#include <QString>

#include <optional>

namespace brizolet {

/// One station reference read from a QR payload: either a station id, or the name and stream
/// address of a custom station, whose id stays on the sending device.
class QrRef {
public:
    QrRef(std::optional<QString> id, std::optional<QString> name, std::optional<QString> streamUrl)
        : _id(std::move(id))
        , _name(std::move(name))
        , _streamUrl(std::move(streamUrl))
    { }

    [[nodiscard]] static QrRef station(QString id) { return { std::move(id), std::nullopt, std::nullopt }; }
    [[nodiscard]] static QrRef custom(QString name, QString streamUrl)
    {
        return { std::nullopt, std::move(name), std::move(streamUrl) };
    }

    [[nodiscard]] const std::optional<QString> &id() const { return _id; }
    [[nodiscard]] const std::optional<QString> &name() const { return _name; }
    [[nodiscard]] const std::optional<QString> &streamUrl() const { return _streamUrl; }

    [[nodiscard]] bool operator==(const QrRef &other) const = default;

private:
    std::optional<QString> _id;
    std::optional<QString> _name;
    std::optional<QString> _streamUrl;
};

} // namespace brizolet
