#pragma once

#include "models/station.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace brizolet {

/// One list of stations for QML views, as its owner changes it: a station comes, goes or moves
/// as that row alone, so a view keeps the delegates of the rows that stay. Filtered views of it
/// are StationFilterModel.
class StationListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists of stations come from the stations and favorites controllers")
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
        /// What the row is (RowKind); Station for every row of this model.
        KindRole,
    };
    Q_ENUM(Role)

    /// The kinds of row a list of a station screen mixes with its stations.
    enum class RowKind { Station, ShowAll, Empty, Header, Loading, Error, Spacer };
    Q_ENUM(RowKind)

    explicit StationListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    /// The role names of every station list, and of lists that mix other rows with them.
    [[nodiscard]] static QHash<int, QByteArray> stationRoleNames();

    [[nodiscard]] int count() const { return int(_rows.size()); }
    [[nodiscard]] const QList<Station> &stations() const { return _rows; }
    /// The station of a row; an empty station outside the list.
    [[nodiscard]] Q_INVOKABLE brizolet::Station get(int row) const;

    /// Shows `stations`. The same ids in the same order update only the rows whose record
    /// changed; any other list replaces the rows (a removal and an insertion, never a reset, so
    /// that views built over this model keep their other rows).
    void setStations(const QList<Station> &stations);
    void insert(qsizetype position, const QList<Station> &stations);
    void removeAt(qsizetype position);
    /// Moves the row at `from` so that it ends at `to`; both must be rows of the list.
    void move(qsizetype from, qsizetype to);
    void replace(qsizetype position, const Station &station);

Q_SIGNALS:
    void countChanged();

private:
    QList<Station> _rows;
};

} // namespace brizolet
