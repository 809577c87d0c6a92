#pragma once

#include "models/station.h"

#include <QList>
#include <QString>
#include <QtQmlIntegration>

namespace brizolet {

/// One category chip: its label and which stations it holds.
class StationCategory {
    Q_GADGET
    QML_VALUE_TYPE(stationCategory)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    /// "Όλα".
    StationCategory();

    [[nodiscard]] const QString &label() const { return _label; }
    [[nodiscard]] Q_INVOKABLE bool matches(const brizolet::Station &station) const;

    /// The twelve chips in order, built once.
    [[nodiscard]] static const QList<StationCategory> &categories();

    [[nodiscard]] bool operator==(const StationCategory &other) const { return _label == other._label; }

private:
    enum class Kind { all, genre, thessaloniki, region };
    StationCategory(Kind kind, QString label, QString genre = {});

    Kind _kind;
    QString _label;
    QString _genre;
};

} // namespace brizolet
