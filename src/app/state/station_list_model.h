#pragma once

#include "models/station.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace brizolet {

/// One list of stations for a QML view. A new list is applied as the fewest row changes it can
/// find: rows that stay are neither rebuilt nor reset, so a view keeps its delegates and scroll
/// position while the search text narrows or widens the list, or a favorite moves.
class StationListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists of stations come from StationsController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        StationRole = Qt::UserRole + 1,
        IdRole,
        NameRole,
        SubtitleRole,
        StreamUrlRole,
        FrequencyRole,
        CityRole,
        LogoUrlRole,
        LogoAssetRole,
        IsCustomRole,
    };
    Q_ENUM(Role)

    explicit StationListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(_rows.size()); }
    [[nodiscard]] const QList<Station> &stations() const { return _rows; }
    /// The station of a row; an empty station outside the list.
    [[nodiscard]] Q_INVOKABLE brizolet::Station get(int row) const;

    /// Shows `stations`: removals, insertions and at most one move, or a reset when the change is
    /// more tangled than that (or ids repeat). Rows whose station changed content are updated.
    void setStations(const QList<Station> &stations);

Q_SIGNALS:
    void countChanged();

private:
    void _reset(const QList<Station> &stations);
    /// Moves one row when that alone puts the kept rows into the new order.
    bool _moveOne(const QList<qsizetype> &newPositions);

    QList<Station> _rows;
    /// Whether every id occurs once in _rows.
    bool _uniqueIds = true;
};

} // namespace brizolet
