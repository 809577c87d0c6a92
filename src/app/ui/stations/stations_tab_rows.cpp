#include "stations_tab_rows.h"

using namespace Qt::StringLiterals;

namespace brizolet {

StationsTabRows::StationsTabRows(QObject *parent)
    : QAbstractListModel(parent)
    , _loadState(u"idle"_s)
{ }

int StationsTabRows::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The switch and the spacer are always there.
    return _extraStart() + _extraCount + 1;
}

StationsTabRows::Kind StationsTabRows::kindAt(int row) const
{
    if (row == 0)
        return Kind::showAll;
    if (_shown.empty && row == 1)
        return Kind::empty;
    if (row < _headerRow())
        return Kind::station;
    if (_shown.header && row == _headerRow())
        return Kind::header;
    if (_shown.loading && row == _loadingRow())
        return Kind::loading;
    if (_shown.error && row == _errorRow())
        return Kind::error;
    if (row < _extraStart() + _extraCount)
        return Kind::station;
    return Kind::spacer;
}

QString StationsTabRows::kindName(Kind kind)
{
    switch (kind) {
    case Kind::showAll:
        return u"showAll"_s;
    case Kind::empty:
        return u"empty"_s;
    case Kind::station:
        return u"station"_s;
    case Kind::header:
        return u"header"_s;
    case Kind::loading:
        return u"loading"_s;
    case Kind::error:
        return u"error"_s;
    case Kind::spacer:
        return u"spacer"_s;
    }
    return {};
}

QVariant StationsTabRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const Kind kind = kindAt(row);
    if (role == KindRole)
        return kindName(kind);
    // Rows that are not stations still answer the station roles, so that delegates can require them.
    if (kind != Kind::station) {
        if (role == StationRole)
            return QVariant::fromValue(Station());
        return role == StationIdRole ? QVariant(QString()) : QVariant();
    }
    const bool isExtra = row >= _extraStart();
    const StationListModel *list = isExtra ? _extra.data() : _curated.data();
    const Station station = list ? list->get(row - _start(isExtra)) : Station();
    if (role == StationRole)
        return QVariant::fromValue(station);
    if (role == StationIdRole)
        return station.id();
    return {};
}

QHash<int, QByteArray> StationsTabRows::roleNames() const
{
    return {
        { KindRole, "kind" },
        { StationRole, "station" },
        { StationIdRole, "stationId" },
    };
}

void StationsTabRows::setCurated(StationListModel *model)
{
    if (model == _curated)
        return;
    _attach(_curated, _curatedCount, model, false);
    Q_EMIT curatedChanged();
}

void StationsTabRows::setExtra(StationListModel *model)
{
    if (model == _extra)
        return;
    _attach(_extra, _extraCount, model, true);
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

void StationsTabRows::setLoadState(const QString &state)
{
    if (state == _loadState)
        return;
    _loadState = state;
    _update();
    Q_EMIT loadStateChanged();
}

void StationsTabRows::_attach(
    QPointer<StationListModel> &slot, int &count, StationListModel *model, bool isExtra)
{
    if (slot) {
        disconnect(slot, nullptr, this, nullptr);
        if (count > 0) {
            const int start = _start(isExtra);
            beginRemoveRows({}, start, start + count - 1);
            count = 0;
            endRemoveRows();
        }
    }
    slot = model;
    if (!model) {
        _update();
        return;
    }

    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this, isExtra](const QModelIndex &, int first, int last) {
            const int start = _start(isExtra);
            beginInsertRows({}, start + first, start + last);
        });
    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this, &count](const QModelIndex &, int first, int last) {
            count += last - first + 1;
            endInsertRows();
            _update();
        });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this, isExtra](const QModelIndex &, int first, int last) {
            const int start = _start(isExtra);
            beginRemoveRows({}, start + first, start + last);
        });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
        [this, &count](const QModelIndex &, int first, int last) {
            count -= last - first + 1;
            endRemoveRows();
            _update();
        });
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
        [this, isExtra](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
            const int start = _start(isExtra);
            // The list has checked the move already; an equal one is valid here too.
            [[maybe_unused]] const bool valid
                = beginMoveRows({}, start + first, start + last, {}, start + destination);
            Q_ASSERT(valid);
        });
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    connect(model, &QAbstractItemModel::dataChanged, this,
        [this, isExtra](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
            const int start = _start(isExtra);
            Q_EMIT dataChanged(index(start + topLeft.row()), index(start + bottomRight.row()),
                { StationRole, StationIdRole });
        });
    // A reset of one list becomes the removal of its old rows and the insertion of its new ones:
    // the switch, the headers and the other list keep their delegates.
    connect(model, &QAbstractItemModel::modelReset, this, [this, isExtra, &count] {
        const int start = _start(isExtra);
        if (count > 0) {
            beginRemoveRows({}, start, start + count - 1);
            count = 0;
            endRemoveRows();
        }
        const StationListModel *list = isExtra ? _extra.data() : _curated.data();
        if (const int rows = list ? list->rowCount() : 0; rows > 0) {
            beginInsertRows({}, start, start + rows - 1);
            count = rows;
            endInsertRows();
        }
        _update();
    });
    connect(model, &QObject::destroyed, this, [this, isExtra, &count] {
        if (count > 0) {
            const int start = _start(isExtra);
            beginRemoveRows({}, start, start + count - 1);
            count = 0;
            endRemoveRows();
        }
        _update();
    });

    if (const int rows = model->rowCount(); rows > 0) {
        const int start = _start(isExtra);
        beginInsertRows({}, start, start + rows - 1);
        count = rows;
        endInsertRows();
    }
    _update();
}

StationsTabRows::Shown StationsTabRows::_wanted() const
{
    const bool loading = _showAll && _loadState == u"loading"_s;
    const bool error = _showAll && _loadState == u"error"_s;
    const bool hasExtra = _showAll && _extraCount > 0;
    return {
        .empty = _curatedCount == 0 && _extraCount == 0 && !loading && !error,
        .header = _showAll && (hasExtra || loading || error),
        .loading = loading,
        .error = error,
    };
}

void StationsTabRows::_setShown(bool Shown::*member, bool on, int row)
{
    if (_shown.*member == on)
        return;
    if (on) {
        beginInsertRows({}, row, row);
        _shown.*member = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        _shown.*member = false;
        endRemoveRows();
    }
}

void StationsTabRows::_update()
{
    const Shown wanted = _wanted();
    // Each row's place is computed from the rows already in line, top to bottom.
    _setShown(&Shown::empty, wanted.empty, 1);
    _setShown(&Shown::header, wanted.header, _headerRow());
    _setShown(&Shown::loading, wanted.loading, _loadingRow());
    _setShown(&Shown::error, wanted.error, _errorRow());
}

} // namespace brizolet
