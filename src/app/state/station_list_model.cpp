/*
 * Holds stations as a flat list and tells views of each edit as narrowly as it can. Replacing the
 * whole list keeps the rows when the ids and their order are the same and reports just the
 * stations whose content differs; otherwise the old rows are removed and the new ones inserted.
 * Each change of the row structure is made between Qt's begin and end calls, and the count signal
 * follows once the rows are in place.
 */
#include "state/station_list_model.h"

#include <algorithm>

namespace brizolet {

namespace {

// A station record is immutable and shared by its copies, so two copies of one record hand out the
// same field objects: comparing an address settles the common case without comparing texts.
bool sameContent(const Station &a, const Station &b)
{
    if (&a.id() == &b.id())
        return true;
    const Station::Fields &x = a.fields();
    const Station::Fields &y = b.fields();
    return a.id() == b.id() && a.name() == b.name() && a.streamUrl() == b.streamUrl()
        && x.frequency == y.frequency && x.city == y.city && x.genres == y.genres && x.logoUrl == y.logoUrl
        && x.logoAsset == y.logoAsset && x.source == y.source;
}

// Order counts: the same ids in another order are a different list, and setStations() then
// exchanges the rows.
bool sameIds(const QList<Station> &a, const QList<Station> &b)
{
    return a.size() == b.size()
        && std::equal(a.cbegin(), a.cend(), b.cbegin(),
            [](const Station &x, const Station &y) { return &x.id() == &y.id() || x.id() == y.id(); });
}

} // namespace

StationListModel::StationListModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int StationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant StationListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Station &station = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return station.name();
    case StationRole:
        return QVariant::fromValue(station);
    case IdRole:
        return station.id();
    case SubtitleRole:
        return station.subtitle();
    case StreamUrlRole:
        return station.streamUrl();
    case FrequencyRole:
        // A missing value reaches QML as an empty string, so delegates need no check for
        // undefined.
        return station.frequency().value_or(QString());
    case CityRole:
        return station.city().value_or(QString());
    case LogoUrlRole:
        return station.logoUrl().value_or(QString());
    case LogoAssetRole:
        return station.logoAsset().value_or(QString());
    case IsCustomRole:
        return station.isCustom();
    case KindRole:
        return QVariant::fromValue(RowKind::Station);
    default:
        return {};
    }
}

// Static so that StationFilterModel can give its delegates the same names; it passes role numbers
// on unchanged.
QHash<int, QByteArray> StationListModel::stationRoleNames()
{
    return {
        { StationRole, "station" },
        { IdRole, "stationId" },
        { NameRole, "name" },
        { SubtitleRole, "subtitle" },
        { StreamUrlRole, "streamUrl" },
        { FrequencyRole, "frequency" },
        { CityRole, "city" },
        { LogoUrlRole, "logoUrl" },
        { LogoAssetRole, "logoAsset" },
        { IsCustomRole, "isCustom" },
        { KindRole, "kind" },
    };
}

QHash<int, QByteArray> StationListModel::roleNames() const
{
    return stationRoleNames();
}

Station StationListModel::get(int row) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row) : Station();
}

void StationListModel::setStations(const QList<Station> &stations)
{
    if (sameIds(_rows, stations)) {
        for (qsizetype row = 0; row < _rows.size(); ++row) {
            // Compared before the row is overwritten. The new copy is stored even if nothing
            // differs, so the row shares the caller's record and a later comparison with it can
            // settle by address.
            const bool changed = !sameContent(_rows.at(row), stations.at(row));
            _rows[row] = stations.at(row);
            if (changed)
                Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
    const qsizetype before = _rows.size();
    // Each half is skipped for an empty list, because its last row would be -1, which is no valid
    // range.
    if (!_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(_rows.size() - 1));
        _rows.clear();
        endRemoveRows();
    }
    if (!stations.isEmpty()) {
        beginInsertRows({}, 0, int(stations.size() - 1));
        _rows = stations;
        endInsertRows();
    }
    // Forty stations exchanged for forty others leave the count as it was, so no signal goes out.
    if (_rows.size() != before)
        Q_EMIT countChanged();
}

void StationListModel::insert(qsizetype position, const QList<Station> &stations)
{
    Q_ASSERT(position >= 0 && position <= _rows.size());
    if (stations.isEmpty())
        return;
    // The last row is inclusive: three stations at position 5 are announced as rows 5 to 7. A
    // position equal to the size appends.
    beginInsertRows({}, int(position), int(position + stations.size() - 1));
    // Makes room with empty stations in one step and then fills it, so the rows behind move once,
    // not once per station.
    _rows.insert(position, stations.size(), Station());
    std::copy(stations.cbegin(), stations.cend(), _rows.begin() + position);
    endInsertRows();
    Q_EMIT countChanged();
}

void StationListModel::removeAt(qsizetype position)
{
    Q_ASSERT(position >= 0 && position < _rows.size());
    beginRemoveRows({}, int(position), int(position));
    _rows.removeAt(position);
    endRemoveRows();
    Q_EMIT countChanged();
}

void StationListModel::move(qsizetype from, qsizetype to)
{
    Q_ASSERT(from >= 0 && from < _rows.size() && to >= 0 && to < _rows.size());
    // Qt refuses a move that leaves the row where it is, and the assertion below would fail.
    if (from == to)
        return;
    // Qt names the row the moved one goes before, counted in the list as it was.
    [[maybe_unused]] const bool valid
        = beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
    Q_ASSERT(valid);
    // QList counts `to` as the final place, unlike Qt's announcement: moving row 1 to 3 is
    // announced as going before row 4, moving row 3 to 1 as going before row 1.
    _rows.move(from, to);
    endMoveRows();
}

// The count stays the same, and a station with equal content is swapped in without a signal, so
// delegates are not updated for nothing.
void StationListModel::replace(qsizetype position, const Station &station)
{
    Q_ASSERT(position >= 0 && position < _rows.size());
    const bool changed = !sameContent(_rows.at(position), station);
    _rows[position] = station;
    if (changed)
        Q_EMIT dataChanged(index(int(position)), index(int(position)));
}

} // namespace brizolet
