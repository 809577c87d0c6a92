#pragma once

#include "models/station.h"

#include <QList>
#include <QMetaType>

namespace brizolet {

/// What an import found: the stations, in file or payload order, and how many references of a
/// QR payload found no station (always 0 for a file).
class ImportResult {
    Q_GADGET
    Q_PROPERTY(int missing READ missing CONSTANT)
    Q_PROPERTY(QList<brizolet::Station> stations READ stations CONSTANT)

public:
    ImportResult() = default;
    ImportResult(int missing, QList<Station> stations)
        : _missing(missing)
        , _stations(std::move(stations))
    { }

    [[nodiscard]] int missing() const { return _missing; }
    [[nodiscard]] const QList<Station> &stations() const { return _stations; }

private:
    int _missing = 0;
    QList<Station> _stations;
};

} // namespace brizolet

Q_DECLARE_METATYPE(brizolet::ImportResult)
