#pragma once

#include "models/station.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

/// Identity keys and de-duplication of stations: two stations sharing a key (the stream address
/// without scheme, default port and trailing slashes; the folded name, alone and with the
/// frequency) are the same station. Used on the directory's list and to take the curated
/// stations out of it.
namespace brizolet::station_dedupe {

/// Address and name keys of `station`.
[[nodiscard]] QSet<QString> identityKeys(const Station &station);
/// The same keys without building a set (one or two of them may be equal), for the loops over
/// the whole directory list.
using KeyList = QVarLengthArray<QString, 3>;
[[nodiscard]] KeyList keyList(const Station &station);
/// Drops every station that shares a key with one kept before it.
[[nodiscard]] QList<Station> dedupe(const QList<Station> &stations);
/// The address part of a key.
[[nodiscard]] QString urlKey(const QString &address);
/// urlKey through full URI parsing; urlKey gives the same key faster for plain addresses.
[[nodiscard]] QString urlKeyParsed(const QString &address);
/// The name part of a key.
[[nodiscard]] QString nameKey(const QString &text);

} // namespace brizolet::station_dedupe
