#pragma once

#include "models/station.h"
#include "state/station_category.h"

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QtQmlIntegration>

#include <vector>

namespace brizolet {

class StationListModel;

/// The stations of one StationListModel that a search and a category let through, in the list's
/// order. A new filter reaches views as the rows that leave and the rows that come back, each run
/// of neighbouring rows as one removal or insertion, the last run first; the rows that stay keep
/// their delegates. Edits of the list reach views as a filtering proxy would pass them on: rows
/// that come or go, a changed row that still passes as changed data, a move as a new layout.
class StationFilterModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filtered lists come from the stations controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit StationFilterModel(StationListModel *source, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] StationListModel *sourceModel() const { return _source; }
    /// The list's row of a row, -1 outside the list.
    [[nodiscard]] int sourceRow(int row) const;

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

private:
    /// The list rows shown, ascending, kept with a gap that moves to where rows go or come: runs
    /// handled from the last to the first then cost one pass over the rows in all, not one each.
    class Rows {
    public:
        [[nodiscard]] int size() const { return int(_buffer.size() - gapSize()); }
        [[nodiscard]] int at(int row) const
        {
            return _buffer[std::size_t(row < _gapBegin ? row : row + gapSize())];
        }
        /// The first row whose list row is at least `sourceRow`.
        [[nodiscard]] int lowerBound(int sourceRow) const;
        void erase(int row, int count);
        void insert(int row, const int *sourceRows, int count);
        void assign(std::vector<int> sourceRows);
        /// Adds `delta` to every list row from `sourceRow` on.
        void shift(int sourceRow, int delta);

    private:
        [[nodiscard]] int gapSize() const { return _gapEnd - _gapBegin; }
        void moveGap(int row);

        std::vector<int> _buffer;
        int _gapBegin = 0;
        int _gapEnd = 0;
    };

    [[nodiscard]] bool passes(int sourceRow) const;
    [[nodiscard]] std::vector<int> passingRows() const;
    /// Removes the rows whose list rows are listed (ascending), one run at a time, last run first.
    void removeSourceRows(const std::vector<int> &sourceRows);
    /// Inserts the listed list rows (ascending, not shown yet), one run at a time, last run first.
    void insertSourceRows(const std::vector<int> &sourceRows);

    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceRowsInserted(int first, int last);
    void sourceDataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents);
    void sourceLayoutChanged();

    StationListModel *_source;
    Rows _rows;
    StationCategory _category;
    QString _queryKey;
    bool _shown = true;
    bool _filtering = false;
    // Between a layout change's announcement and its end: the parents it names and the list
    // indexes of the persistent rows.
    QList<QPersistentModelIndex> _layoutParents;
    bool _layoutAnnounced = false;
    QModelIndexList _layoutFrom;
    QList<QPersistentModelIndex> _layoutSources;
};

} // namespace brizolet
