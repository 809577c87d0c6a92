#pragma once

#include "models/station.h"
#include "state/station_category.h"

#include <QSortFilterProxyModel>
#include <QtQmlIntegration>

namespace brizolet {

class StationListModel;

/// The stations of one StationListModel that a search and a category let through, in the list's
/// order. A new filter reaches views as the rows that leave and the rows that come back; the rows
/// that stay keep their delegates.
class StationFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filtered lists come from the stations controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit StationFilterModel(StationListModel *source, QObject *parent = nullptr);

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return rowCount(); }
    /// The station of a row; an empty station outside the list.
    [[nodiscard]] Q_INVOKABLE brizolet::Station get(int row) const;
    /// The stations shown, in order.
    [[nodiscard]] QList<Station> stations() const;

    /// Lets through the stations of `category` whose search key contains `queryKey` (every one
    /// when it is empty); none while `shown` is false.
    void setFilter(const StationCategory &category, const QString &queryKey, bool shown = true);

    /// Whether the filter lets `station` through.
    [[nodiscard]] static bool accepts(
        const Station &station, const StationCategory &category, const QString &queryKey);

Q_SIGNALS:
    void countChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    StationListModel *_source;
    StationCategory _category;
    QString _queryKey;
    bool _shown = true;
    bool _filtering = false;
};

} // namespace brizolet
