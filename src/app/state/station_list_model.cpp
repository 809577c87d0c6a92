#include "state/station_list_model.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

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

bool hasRepeatedIds(const QList<Station> &stations, QHash<QString, qsizetype> *positions)
{
    positions->reserve(stations.size());
    for (qsizetype i = 0; i < stations.size(); ++i) {
        if (positions->contains(stations.at(i).id()))
            return true;
        positions->insert(stations.at(i).id(), i);
    }
    return false;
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
        return station.frequency().value_or(QString());
    case CityRole:
        return station.city().value_or(QString());
    case LogoUrlRole:
        return station.logoUrl().value_or(QString());
    case LogoAssetRole:
        return station.logoAsset().value_or(QString());
    case IsCustomRole:
        return station.isCustom();
    default:
        return {};
    }
}

QHash<int, QByteArray> StationListModel::roleNames() const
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
    };
}

Station StationListModel::get(int row) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row) : Station();
}

void StationListModel::_reset(const QList<Station> &stations)
{
    beginResetModel();
    _rows = stations;
    endResetModel();
}

bool StationListModel::_moveOne(const QList<qsizetype> &newPositions)
{
    // The kept rows are a permutation of 0..n-1 here (positions among the kept rows).
    const qsizetype n = newPositions.size();
    qsizetype first = 0;
    while (first < n && newPositions.at(first) == first)
        ++first;
    qsizetype last = n - 1;
    while (last > first && newPositions.at(last) == last)
        --last;
    if (first >= last)
        return false;
    // Row `first` goes down to `last`, everything between moving up by one ...
    bool down = newPositions.at(first) == last;
    for (qsizetype i = first + 1; down && i <= last; ++i)
        down = newPositions.at(i) == i - 1;
    if (down) {
        beginMoveRows({}, int(first), int(first), {}, int(last + 1));
        _rows.move(first, last);
        endMoveRows();
        return true;
    }
    // ... or row `last` goes up to `first`, everything between moving down by one.
    bool up = newPositions.at(last) == first;
    for (qsizetype i = first; up && i < last; ++i)
        up = newPositions.at(i) == i + 1;
    if (up) {
        beginMoveRows({}, int(last), int(last), {}, int(first));
        _rows.move(last, first);
        endMoveRows();
        return true;
    }
    return false;
}

void StationListModel::setStations(const QList<Station> &stations)
{
    // The usual case on a redraw: the very same records.
    if (stations.size() == _rows.size()
        && std::equal(stations.cbegin(), stations.cend(), _rows.cbegin(),
            [](const Station &a, const Station &b) { return &a.id() == &b.id(); }))
        return;

    const qsizetype oldCount = _rows.size();
    const auto finish = [&] {
        if (_rows.size() != oldCount)
            Q_EMIT countChanged();
    };

    // Rows are matched by id; should ids repeat, on either side, the list is simply reset.
    QHash<QString, qsizetype> newIndex;
    const bool newUnique = !hasRepeatedIds(stations, &newIndex);
    if (!_uniqueIds || !newUnique) {
        _reset(stations);
        _uniqueIds = newUnique;
        return finish();
    }

    // 1. Rows that go, in runs, from the end so that row numbers ahead stay valid; the new
    // position of each row that stays is noted on the way.
    QList<qsizetype> order; // new position of each kept row, filled back to front
    order.reserve(_rows.size());
    for (qsizetype row = _rows.size() - 1; row >= 0;) {
        if (const auto it = newIndex.constFind(_rows.at(row).id()); it != newIndex.cend()) {
            order.append(*it);
            --row;
            continue;
        }
        const qsizetype last = row;
        while (row >= 0 && !newIndex.contains(_rows.at(row).id()))
            --row;
        beginRemoveRows({}, int(row + 1), int(last));
        _rows.remove(row + 1, last - row);
        endRemoveRows();
    }
    std::reverse(order.begin(), order.end());

    // 2. The rows that stay must already be in the new order, or get there by one move.
    if (!std::is_sorted(order.cbegin(), order.cend())) {
        QList<qsizetype> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        QList<qsizetype> rank; // position of each kept row among the kept rows in the new order
        rank.reserve(order.size());
        for (qsizetype position : std::as_const(order))
            rank.append(std::lower_bound(sorted.cbegin(), sorted.cend(), position) - sorted.cbegin());
        if (!_moveOne(rank)) {
            _reset(stations);
            return finish();
        }
    }

    // 3. New rows, in runs, and updates of rows whose record changed.
    qsizetype row = 0;
    for (qsizetype i = 0; i < stations.size();) {
        if (row < _rows.size() && _rows.at(row).id() == stations.at(i).id()) {
            if (!sameContent(_rows.at(row), stations.at(i))) {
                _rows[row] = stations.at(i);
                const QModelIndex changed = index(int(row));
                Q_EMIT dataChanged(changed, changed);
            } else {
                _rows[row] = stations.at(i);
            }
            ++row;
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < stations.size() && (row >= _rows.size() || _rows.at(row).id() != stations.at(i).id()))
            ++i;
        beginInsertRows({}, int(row), int(row + (i - start) - 1));
        _rows.insert(row, i - start, Station());
        std::copy(stations.cbegin() + start, stations.cbegin() + i, _rows.begin() + row);
        endInsertRows();
        row += i - start;
    }
    finish();
}

} // namespace brizolet
