#include "state/station_filter_model.h"

#include "state/station_list_model.h"

namespace brizolet {

StationFilterModel::StationFilterModel(StationListModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , _source(source)
{
    setSourceModel(source);
    // A new filter tells its count once, after all its row changes, not once per run of rows.
    const auto tell = [this] {
        if (!_filtering)
            Q_EMIT countChanged();
    };
    for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(this, signal, this, tell);
    connect(this, &QAbstractItemModel::modelReset, this, tell);
}

QHash<int, QByteArray> StationFilterModel::roleNames() const
{
    return StationListModel::stationRoleNames();
}

Station StationFilterModel::get(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return _source->get(mapToSource(index(row, 0)).row());
}

QList<Station> StationFilterModel::stations() const
{
    QList<Station> shown;
    const int rows = rowCount();
    shown.reserve(rows);
    for (int row = 0; row < rows; ++row)
        shown.append(_source->stations().at(mapToSource(index(row, 0)).row()));
    return shown;
}

bool StationFilterModel::accepts(
    const Station &station, const StationCategory &category, const QString &queryKey)
{
    return category.matches(station) && (queryKey.isEmpty() || station.searchKey().contains(queryKey));
}

void StationFilterModel::setFilter(const StationCategory &category, const QString &queryKey, bool shown)
{
    if (category == _category && queryKey == _queryKey && shown == _shown)
        return;
    _category = category;
    _queryKey = queryKey;
    _shown = shown;
    const int before = rowCount();
    _filtering = true;
    invalidateFilter();
    _filtering = false;
    if (rowCount() != before)
        Q_EMIT countChanged();
}

bool StationFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return _shown && accepts(_source->stations().at(sourceRow), _category, _queryKey);
}

} // namespace brizolet
