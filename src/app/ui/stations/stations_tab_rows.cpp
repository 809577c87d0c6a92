/*
 * Joins two station lists and a few single rows into one flat list of five parts, in the order in
 * which the constructor adds them. A read goes down through the concatenation to a part and, for a
 * station, on to its source model; changes come up as row insertions, removals and data changes. A
 * change in a list's rows, the switch or the load state ends in _update(), which works out the
 * conditional rows afresh and lets setShown() signal just the differences.
 */
#include "stations_tab_rows.h"

namespace brizolet {

// Sections

StationsTabSection::StationsTabSection(QObject *parent)
    : QAbstractListModel(parent)
{ }

int StationsTabSection::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant StationsTabSection::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The station roles are answered too, so that delegates can require them.
    switch (role) {
    case StationListModel::KindRole:
        return QVariant::fromValue(_rows.at(index.row()));
    case StationListModel::StationRole:
        return QVariant::fromValue(Station());
    case StationListModel::IdRole:
        return QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> StationsTabSection::roleNames() const
{
    return StationListModel::stationRoleNames();
}

void StationsTabSection::setShown(Kind kind, bool on)
{
    // The rows stay sorted by the number of their kind, so one binary search tells both whether
    // the kind is shown and where it belongs: with kinds 1 and 4 present, adding 3 gives row 1,
    // between them, and adding 4 changes nothing.
    const auto place = std::lower_bound(_rows.cbegin(), _rows.cend(), kind);
    const int row = int(place - _rows.cbegin());
    const bool shown = place != _rows.cend() && *place == kind;
    if (on == shown)
        return;
    if (on) {
        beginInsertRows({}, row, row);
        _rows.insert(row, kind);
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        _rows.removeAt(row);
        endRemoveRows();
    }
}

// Lists

StationsTabList::StationsTabList(QObject *parent)
    : QAbstractListModel(parent)
{ }

int StationsTabList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _count;
}

QVariant StationsTabList::data(const QModelIndex &index, int role) const
{
    // The QPointer turns null when the source is destroyed; rows still announced at that moment
    // then answer with an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_source)
        return {};
    return _source->index(index.row(), 0).data(role);
}

QHash<int, QByteArray> StationsTabList::roleNames() const
{
    return StationListModel::stationRoleNames();
}

// Works from _count alone, so it can still take the rows out while the source is being destroyed
// and can no longer be asked.
void StationsTabList::_removeAll()
{
    if (_count == 0)
        return;
    beginRemoveRows({}, 0, _count - 1);
    _count = 0;
    endRemoveRows();
}

// Sets _count instead of adding to it, so the list must be empty here. No rows means no signal, as
// 0 to -1 is not a range to announce.
void StationsTabList::_insertAll()
{
    const int rows = _source ? _source->rowCount() : 0;
    if (rows == 0)
        return;
    beginInsertRows({}, 0, rows - 1);
    _count = rows;
    endInsertRows();
}

void StationsTabList::setSource(QAbstractItemModel *model)
{
    // The old watches go first, so that the former source can no longer change _count, and its
    // rows are removed while _source still points to it.
    for (const QMetaObject::Connection &watch : std::as_const(_watches))
        disconnect(watch);
    _watches.clear();
    _removeAll();
    _source = model;
    if (!model)
        return;
    // Runs when the source already has its new rows but _count still has the old number: going
    // from 5 rows to 3 removes rows 0 to 4, then inserts 0 to 2.
    const auto replaceAll = [this] {
        _removeAll();
        _insertAll();
    };
    // The source's before and after signals open and close the matching announcement here, with
    // _count changed in between. Their parent index is ignored, so the source must be a flat list.
    _watches = {
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); }),
        connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                _count += last - first + 1;
                endInsertRows();
            }),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); }),
        connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                _count -= last - first + 1;
                endRemoveRows();
            }),
        // A move, a new order or a reset: the old rows go and the new ones come.
        connect(model, &QAbstractItemModel::rowsMoved, this, replaceAll),
        connect(model, &QAbstractItemModel::layoutChanged, this, replaceAll),
        connect(model, &QAbstractItemModel::modelReset, this, replaceAll),
        connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // The source's indexes belong to its own model, so this model builds its own from
                // the row numbers.
                Q_EMIT dataChanged(index(topLeft.row()), index(bottomRight.row()), roles);
            }),
        connect(model, &QObject::destroyed, this, [this] { _removeAll(); }),
    };
    _insertAll();
}

// The tab's rows

StationsTabRows::StationsTabRows(QObject *parent)
    : QConcatenateTablesProxyModel(parent)
{
    _top.setShown(Kind::ShowAll, true);
    _bottom.setShown(Kind::Spacer, true);
    for (QAbstractItemModel *part :
        std::initializer_list<QAbstractItemModel *> { &_top, &_curated, &_middle, &_extra, &_bottom })
        addSourceModel(part);
    // Connected after the concatenation's own handlers, so that the rows around a list follow
    // its change once the change is through.
    for (QAbstractItemModel *list : std::initializer_list<QAbstractItemModel *> { &_curated, &_extra }) {
        for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
            connect(list, signal, this, &StationsTabRows::_update);
        connect(list, &QAbstractItemModel::modelReset, this, &StationsTabRows::_update);
    }
    _update();
}

QHash<int, QByteArray> StationsTabRows::roleNames() const
{
    return StationListModel::stationRoleNames();
}

StationsTabRows::Kind StationsTabRows::kindAt(int row) const
{
    // The row must exist in the joined list; for a station row the answer comes from the source
    // model's own KindRole.
    return data(index(row, 0), StationListModel::KindRole).value<Kind>();
}

void StationsTabRows::setCurated(QAbstractItemModel *model)
{
    if (model == curated())
        return;
    // The row signals sent in here have run _update() by the time curatedChanged goes out. With no
    // other rows to show, replacing 3 stations by 2 brings the Empty row in after the removal and
    // takes it out again after the insertion.
    _curated.setSource(model);
    Q_EMIT curatedChanged();
}

void StationsTabRows::setExtra(QAbstractItemModel *model)
{
    if (model == extra())
        return;
    _extra.setSource(model);
    Q_EMIT extraChanged();
}

void StationsTabRows::setShowAll(bool on)
{
    if (on == _showAll)
        return;
    _showAll = on;
    _update();
    Q_EMIT showAllChanged();
}

void StationsTabRows::setLoadState(LoadState state)
{
    if (state == _loadState)
        return;
    _loadState = state;
    _update();
    Q_EMIT loadStateChanged();
}

void StationsTabRows::_update()
{
    // The counts are those the views were told, not the sources' own. With the switch on, both
    // lists empty and the state Loading, Header and Loading show and Empty does not; a change to
    // Error then swaps one row and keeps Header. Turning the switch off leaves the rows of _extra
    // in place.
    const int curatedCount = _curated.rowCount();
    const int extraCount = _extra.rowCount();
    const bool loading = _showAll && _loadState == LoadState::Loading;
    const bool error = _showAll && _loadState == LoadState::Error;
    const bool hasExtra = _showAll && extraCount > 0;
    _top.setShown(Kind::Empty, curatedCount == 0 && extraCount == 0 && !loading && !error);
    _middle.setShown(Kind::Header, _showAll && (hasExtra || loading || error));
    _middle.setShown(Kind::Loading, loading);
    _middle.setShown(Kind::Error, error);
}

} // namespace brizolet
