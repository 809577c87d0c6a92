#pragma once

#include "state/station_list_model.h"
#include "state/stations_controller.h"

#include <QAbstractListModel>
#include <QConcatenateTablesProxyModel>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QtQmlIntegration>

namespace brizolet {

/// Gives the QML tools the list models' base types, which no Qt 6.4 module describes.
struct AbstractItemModelForeign {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

struct ConcatenateTablesProxyModelForeign {
    Q_GADGET
    QML_FOREIGN(QConcatenateTablesProxyModel)
    QML_ANONYMOUS
};

/// A few rows that are not stations, each kind at most once and always in the order of
/// StationListModel::RowKind; a kind comes and goes as one row.
class StationsTabSection : public QAbstractListModel {
    Q_OBJECT

public:
    using Kind = StationListModel::RowKind;

    explicit StationsTabSection(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setShown(Kind kind, bool on);

private:
    QList<Kind> _rows;
};

/// Holds one list of stations in the tab's rows and passes its changes on as insertions and
/// removals only: Qt's concatenation takes no moves, turns a reset into a reset of every row and
/// cannot lose a source, and a list here may do all three.
class StationsTabList : public QAbstractListModel {
    Q_OBJECT

public:
    explicit StationsTabList(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QAbstractItemModel *source() const { return _source; }
    void setSource(QAbstractItemModel *model);

private:
    void _removeAll();
    void _insertAll();

    QPointer<QAbstractItemModel> _source;
    QList<QMetaObject::Connection> _watches;
    /// The rows announced so far; they follow the list's signals, so that they stay what the
    /// views were told while the list is in the middle of a change or going away.
    int _count = 0;
};

/// The rows of the stations tab as one list, so that one lazily built view holds them all: the
/// all-stations switch, the empty state, the curated stations, the directory's header, its
/// loading and error rows, the directory stations and the bottom spacer. The two station lists
/// are joined as they are, so their row changes reach the view as such, and the other rows come
/// and go one at a time: a keystroke never rebuilds the rows that stay.
class StationsTabRows : public QConcatenateTablesProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *curated READ curated WRITE setCurated NOTIFY curatedChanged)
    Q_PROPERTY(QAbstractItemModel *extra READ extra WRITE setExtra NOTIFY extraChanged)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    Q_PROPERTY(brizolet::StationsController::LoadState loadState READ loadState WRITE setLoadState NOTIFY
            loadStateChanged)

public:
    using Kind = StationListModel::RowKind;
    using LoadState = StationsController::LoadState;

    explicit StationsTabRows(QObject *parent = nullptr);

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QAbstractItemModel *curated() const { return _curated.source(); }
    void setCurated(QAbstractItemModel *model);
    [[nodiscard]] QAbstractItemModel *extra() const { return _extra.source(); }
    void setExtra(QAbstractItemModel *model);
    [[nodiscard]] bool showAll() const { return _showAll; }
    void setShowAll(bool on);
    [[nodiscard]] LoadState loadState() const { return _loadState; }
    void setLoadState(LoadState state);

    [[nodiscard]] Kind kindAt(int row) const;

Q_SIGNALS:
    void curatedChanged();
    void extraChanged();
    void showAllChanged();
    void loadStateChanged();

private:
    /// Brings the rows that are not stations in line with the current state.
    void _update();

    StationsTabSection _top;
    StationsTabList _curated;
    StationsTabSection _middle;
    StationsTabList _extra;
    StationsTabSection _bottom;
    bool _showAll = false;
    LoadState _loadState = LoadState::Idle;
};

} // namespace brizolet
