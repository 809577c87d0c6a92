#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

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

} // namespace brizolet::radio_browser_mapping
