/*
 * Shows the part of a station list that passes a search and a category, by keeping the ascending
 * numbers of the list rows that pass and reading each station from the source on demand. A new
 * filter is compared with the rows shown, and the difference goes to views as removals, then
 * insertions. The source's own signals keep the numbers true: removals and layout changes are
 * handled in two halves, before and after the source changes. The order of the numbers must hold
 * at each step, because lookups are binary searches and the differences are found by walking
 * ascending lists side by side.
 */
#include "state/station_filter_model.h"

#include "state/station_list_model.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace brizolet {

namespace {

// The view borrows the string's characters, so it must not outlive the string or a change to it.
std::u16string_view viewOf(const QString &text)
{
    return { reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()) };
}

} // namespace

// Binary search, so the rows must be ascending. With list rows 2, 5, 9 shown, 6 gives row 2 and 10
// gives row 3, the size, so callers check the result before reading that row.
int StationFilterModel::Rows::lowerBound(int sourceRow) const
{
    int low = 0;
    int high = size();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (at(middle) < sourceRow)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Slides the entries between the old and the new place of the gap across it; the gap keeps its
// size. With a, b, c, a gap of two, then d, moving the gap to row 1 copies b and c to places 3 and
// 4, and the gap becomes places 1 and 2.
void StationFilterModel::Rows::moveGap(int row)
{
    const auto data = _buffer.begin();
    if (row < _gapBegin) {
        // Copied from the back, since source and target overlap when more entries move than the
        // gap has places.
        std::move_backward(data + row, data + _gapBegin, data + _gapEnd);
        _gapEnd -= _gapBegin - row;
    } else if (row > _gapBegin) {
        std::move(data + _gapEnd, data + _gapEnd + (row - _gapBegin), data + _gapBegin);
        _gapEnd += row - _gapBegin;
    }
    _gapBegin = row;
}

// The gap is brought to the first row to go and then widened over the rest, so nothing is copied
// for the erased entries and the buffer keeps its size for later insertions.
void StationFilterModel::Rows::erase(int row, int count)
{
    moveGap(row);
    _gapEnd += count;
}

void StationFilterModel::Rows::insert(int row, const int *sourceRows, int count)
{
    if (gapSize() < count) {
        // Room for the whole list again, so that growing is rare.
        const int grow = count + size();
        // The new places go in at the gap's end, so they join the gap and the rows keep their
        // order. With 10 rows, no gap and 3 to insert, 13 places are added and 10 are still free
        // afterwards.
        _buffer.insert(_buffer.begin() + _gapEnd, std::size_t(grow), 0);
        _gapEnd += grow;
    }
    moveGap(row);
    std::copy(sourceRows, sourceRows + count, _buffer.begin() + _gapBegin);
    _gapBegin += count;
}

void StationFilterModel::Rows::assign(std::vector<int> sourceRows)
{
    _buffer = std::move(sourceRows);
    // The gap starts empty, behind the last row.
    _gapBegin = _gapEnd = int(_buffer.size());
}

// Changes numbers, not places, and skips the gap, whose entries are leftovers. For a negative
// delta the caller must first have erased the rows whose numbers the shifted ones take over, or
// the order would break.
void StationFilterModel::Rows::shift(int sourceRow, int delta)
{
    for (int i = 0; i < int(_buffer.size()); ++i) {
        if ((i < _gapBegin || i >= _gapEnd) && _buffer[std::size_t(i)] >= sourceRow)
            _buffer[std::size_t(i)] += delta;
    }
}

StationFilterModel::StationFilterModel(StationListModel *source, QObject *parent)
    : QAbstractListModel(parent)
    , _source(source)
{
    // Filled before any signal is connected, so that the handlers below find rows that match the
    // source.
    _rows.assign(passingRows());
    // A new filter tells its count once, after all its row changes, not once per run of rows.
    const auto tell = [this] {
        if (!_filtering)
            Q_EMIT countChanged();
    };
    for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(this, signal, this, tell);
    connect(this, &QAbstractItemModel::modelReset, this, tell);

    // Rows leave while the source still holds their stations, so views can read them until they
    // are gone; the numbers behind them are put right once the source has dropped its rows.
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                sourceRowsAboutToBeRemoved(first, last);
        });
    connect(source, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                sourceRowsRemoved(first, last);
        });
    connect(source, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid())
                sourceRowsInserted(first, last);
        });
    connect(source, &QAbstractItemModel::dataChanged, this, &StationFilterModel::sourceDataChanged);
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    // The source has its new rows by now, so the numbers are worked out afresh before views are
    // let back in.
    connect(source, &QAbstractItemModel::modelReset, this, [this] {
        _rows.assign(passingRows());
        endResetModel();
    });
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
        [this](const QList<QPersistentModelIndex> &parents) { sourceLayoutAboutToBeChanged(parents); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { sourceLayoutChanged(); });
    // A moved row may land anywhere among the rows that pass: views are told of a new layout.
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this,
        [this](const QModelIndex &sourceParent, int, int, const QModelIndex &destinationParent, int) {
            QList<QPersistentModelIndex> parents { sourceParent };
            if (sourceParent != destinationParent)
                parents.append(destinationParent);
            sourceLayoutAboutToBeChanged(parents);
        });
    connect(source, &QAbstractItemModel::rowsMoved, this, [this] { sourceLayoutChanged(); });
}

int StationFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _rows.size();
}

QVariant StationFilterModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return _source->data(_source->index(_rows.at(index.row())), role);
}

QHash<int, QByteArray> StationFilterModel::roleNames() const
{
    return StationListModel::stationRoleNames();
}

// Maps a row shown to the source's row, the other way round from lowerBound().
int StationFilterModel::sourceRow(int row) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row) : -1;
}

Station StationFilterModel::get(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return _source->get(_rows.at(row));
}

QList<Station> StationFilterModel::stations() const
{
    QList<Station> shown;
    const int rows = rowCount();
    shown.reserve(rows);
    for (int row = 0; row < rows; ++row)
        shown.append(_source->stations().at(_rows.at(row)));
    return shown;
}

// The texts are compared character by character as they are, so the query must already be in the
// same form as the stations' search keys.
bool StationFilterModel::accepts(
    const Station &station, const StationCategory &category, const QString &queryKey)
{
    return category.matches(station)
        && (queryKey.isEmpty()
            || viewOf(station.searchKey()).find(viewOf(queryKey)) != std::u16string_view::npos);
}

// Reads the source as it is now, so `sourceRow` must be a row the source holds at the time of the
// call.
bool StationFilterModel::passes(int sourceRow) const
{
    return _shown && accepts(_source->stations().at(sourceRow), _category, _queryKey);
}

std::vector<int> StationFilterModel::passingRows() const
{
    std::vector<int> rows;
    const int count = int(_source->stations().size());
    for (int row = 0; row < count; ++row) {
        if (passes(row))
            rows.push_back(row);
    }
    return rows;
}

void StationFilterModel::setFilter(const StationCategory &category, const QString &queryKey, bool shown)
{
    if (category == _category && queryKey == _queryKey && shown == _shown)
        return;
    // A search that only grows lets through no station it held back, one that only shrinks holds
    // back none it let through: per keystroke only one side of the list needs looking at.
    const bool sameOtherwise = category == _category && shown == _shown;
    // From "ro" to "rock" narrows, from "rock" to "ro" widens, and from "rock" to "jazz" does
    // neither, so both sides are checked. An empty query is contained in each text, so typing the
    // first letter narrows too.
    const bool narrowing
        = sameOtherwise && viewOf(queryKey).find(viewOf(_queryKey)) != std::u16string_view::npos;
    const bool widening
        = sameOtherwise && viewOf(_queryKey).find(viewOf(queryKey)) != std::u16string_view::npos;
    // passes() reads these fields, so they are set after the comparisons with the old filter and
    // before the rows are tested.
    _category = category;
    _queryKey = queryKey;
    _shown = shown;

    std::vector<int> leaving;
    std::vector<int> coming;
    const int sourceCount = int(_source->stations().size());
    const int shownCount = _rows.size();
    if (narrowing) {
        for (int row = 0; row < shownCount; ++row) {
            if (const int sourceRow = _rows.at(row); !passes(sourceRow))
                leaving.push_back(sourceRow);
        }
    } else {
        // Walks the source and the shown rows in step: `row` is the next shown row not met yet, so
        // one comparison tells whether a source row is shown.
        int row = 0;
        for (int sourceRow = 0; sourceRow < sourceCount; ++sourceRow) {
            const bool isShown = row < shownCount && _rows.at(row) == sourceRow;
            if (isShown)
                ++row;
            if (isShown && widening)
                continue;
            const bool passing = passes(sourceRow);
            if (isShown && !passing)
                leaving.push_back(sourceRow);
            else if (!isShown && passing)
                coming.push_back(sourceRow);
        }
    }

    const int before = rowCount();
    // Silences the count signal of the single runs; views still get each removal and insertion.
    _filtering = true;
    removeSourceRows(leaving);
    insertSourceRows(coming);
    _filtering = false;
    // If three rows leave and three come, the count stands and no signal goes out.
    if (rowCount() != before)
        Q_EMIT countChanged();
}

// Each listed row must be shown at present, since the walk looks for it without checking for the
// end. With list rows 1, 4, 6, 9 shown and 1, 6, 9 leaving, the runs are row 0 and rows 2 to 3.
void StationFilterModel::removeSourceRows(const std::vector<int> &sourceRows)
{
    if (sourceRows.empty())
        return;
    // Runs of neighbouring rows, found in one walk over both ascending lists.
    std::vector<std::pair<int, int>> runs;
    int row = 0;
    for (const int sourceRow : sourceRows) {
        while (_rows.at(row) < sourceRow)
            ++row;
        if (!runs.empty() && runs.back().second == row - 1)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    // From the last run to the first, because a removal moves the rows behind it and would make
    // the positions of later runs wrong.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        _rows.erase(run->first, run->second - run->first + 1);
        endRemoveRows();
    }
}

// With list rows 2 and 8 shown and 3, 5, 9 coming, 3 and 5 form one run before row 1, and 9 a run
// before row 2, the end. The run with 9 goes in first, so row 1 is still the right place for the
// other.
void StationFilterModel::insertSourceRows(const std::vector<int> &sourceRows)
{
    if (sourceRows.empty())
        return;
    // Runs that go between the same two shown rows, each with where it goes.
    struct Run {
        int row;
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Run> runs;
    int row = 0;
    const int shownCount = _rows.size();
    for (std::size_t i = 0; i < sourceRows.size(); ++i) {
        while (row < shownCount && _rows.at(row) < sourceRows[i])
            ++row;
        if (!runs.empty() && runs.back().row == row)
            runs.back().end = i + 1;
        else
            runs.push_back({ row, i, i + 1 });
    }
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        const int count = int(run->end - run->begin);
        beginInsertRows({}, run->row, run->row + count - 1);
        _rows.insert(run->row, sourceRows.data() + run->begin, count);
        endInsertRows();
    }
}

void StationFilterModel::sourceRowsAboutToBeRemoved(int first, int last)
{
    const int begin = _rows.lowerBound(first);
    // One past the last removed row, so `end` is exclusive; if both searches meet, none of the
    // rows going is shown and views hear nothing.
    const int end = _rows.lowerBound(last + 1);
    if (begin == end)
        return;
    beginRemoveRows({}, begin, end - 1);
    _rows.erase(begin, end - begin);
    endRemoveRows();
}

void StationFilterModel::sourceRowsRemoved(int first, int last)
{
    // If list rows 3 to 4 go while 1, 3, 6 are shown, the first half has left 1 and 6, and here 6
    // becomes 4.
    _rows.shift(last + 1, -(last - first + 1));
}

void StationFilterModel::sourceRowsInserted(int first, int last)
{
    // The numbers must make way first: with 1 and 3 shown and two rows inserted at 2, 3 becomes 5,
    // and then the new rows 2 and 3 are tested.
    _rows.shift(first, last - first + 1);
    std::vector<int> coming;
    for (int sourceRow = first; sourceRow <= last; ++sourceRow) {
        if (passes(sourceRow))
            coming.push_back(sourceRow);
    }
    insertSourceRows(coming);
}

void StationFilterModel::sourceDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    // A changed station may now pass or fail: the rows that go, then the rows that stay as
    // changed data, then the rows that come.
    std::vector<int> leaving;
    std::vector<int> changed;
    std::vector<int> coming;
    const int last = std::min(bottomRight.row(), int(_source->stations().size()) - 1);
    for (int sourceRow = topLeft.row(); sourceRow <= last; ++sourceRow) {
        const int row = _rows.lowerBound(sourceRow);
        const bool isShown = row < _rows.size() && _rows.at(row) == sourceRow;
        const bool passing = passes(sourceRow);
        if (isShown)
            (passing ? changed : leaving).push_back(sourceRow);
        else if (passing)
            coming.push_back(sourceRow);
    }
    removeSourceRows(leaving);
    // The positions are looked up again, since the removal may have moved them. One range is exact
    // here: rows that left are gone and rows to come are not in yet, so between the first and last
    // changed row lie just changed ones.
    if (!changed.empty())
        Q_EMIT dataChanged(
            index(_rows.lowerBound(changed.front())), index(_rows.lowerBound(changed.back())), roles);
    insertSourceRows(coming);
}

void StationFilterModel::sourceLayoutAboutToBeChanged(const QList<QPersistentModelIndex> &parents)
{
    // A list has only its root as a parent; it stands for this model's root.
    _layoutParents.clear();
    for (const QPersistentModelIndex &parent : parents) {
        if (!parent.isValid())
            _layoutParents.append(QPersistentModelIndex());
    }
    // An empty list of parents means the whole model. If the parents named do not include the
    // root, this list is untouched and both halves do nothing.
    _layoutAnnounced = parents.isEmpty() || !_layoutParents.isEmpty();
    if (!_layoutAnnounced)
        return;
    Q_EMIT layoutAboutToBeChanged(_layoutParents);
    // Taken after the announcement, so that persistent indexes which views make in answer to it
    // are included.
    _layoutFrom = persistentIndexList();
    _layoutSources.clear();
    // A persistent index of the source follows its station through the change. Entry by entry this
    // list matches _layoutFrom.
    for (const QModelIndex &index : std::as_const(_layoutFrom))
        _layoutSources.append(QPersistentModelIndex(_source->index(_rows.at(index.row()))));
}

void StationFilterModel::sourceLayoutChanged()
{
    if (!_layoutAnnounced)
        return;
    _layoutAnnounced = false;
    _rows.assign(passingRows());
    QModelIndexList to;
    to.reserve(_layoutSources.size());
    for (const QPersistentModelIndex &source : std::as_const(_layoutSources)) {
        // lowerBound() gives the nearest place, so the number found there must be the same row; a
        // station that is gone or no longer passes gets an invalid index.
        const int row = source.isValid() ? _rows.lowerBound(source.row()) : -1;
        to.append(
            row >= 0 && row < _rows.size() && _rows.at(row) == source.row() ? index(row) : QModelIndex());
    }
    // Persistent indexes must point to their new rows before layoutChanged tells views to use
    // them.
    changePersistentIndexList(_layoutFrom, to);
    _layoutFrom.clear();
    _layoutSources.clear();
    const QList<QPersistentModelIndex> parents = std::exchange(_layoutParents, {});
    Q_EMIT layoutChanged(parents);
}

} // namespace brizolet
