/*
 * Keeps two source lists, curated stations and directory stations, and derives the filtered lists
 * that the screens show from them. Loads and refreshes fill the sources through _setCurated and
 * _setExtra, while the search, category and switch setters only push new criteria to the filter
 * models through _refilter. The directory list depends on both loads, because stations already in
 * the curated list are taken out of it, so it is recomputed when either side arrives. Methods
 * update all their state before emitting, with changed last. The coroutines resume later, possibly
 * after the controller is gone.
 */
#include "state/stations_controller.h"

#include "data/station_dedupe.h"
#include "util/greek_text.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brizolet {

StationsController::StationsController(std::unique_ptr<CuratedRepository> repository,
    std::unique_ptr<RadioBrowserApi> api, LocalStore *store, QObject *parent)
    : QObject(parent)
    , _repository(std::move(repository))
    , _api(std::move(api))
    , _store(store)
    , _showAll(store->showAllStations())
{
    // The filter models get the stored switch here, before any station arrives.
    _refilter();
}

StationsController::~StationsController() = default;

int StationsController::categoryIndex() const
{
    // Gives -1 when the current category is not one of the listed ones.
    return int(categories().indexOf(_category));
}

QVariantList StationsController::categoriesForQml() const
{
    QVariantList list;
    for (const StationCategory &category : categories())
        list.append(QVariant::fromValue(category));
    return list;
}

void StationsController::_refilter()
{
    // Both lists get the key made from the query, not the typed text. Only the directory list gets
    // the switch, so showAll never affects the curated one.
    _curatedModel.setFilter(_category, _queryKey);
    _extraModel.setFilter(_category, _queryKey, _showAll);
}

std::optional<QList<Station>> StationsController::_cachedCurated() const
{
    const std::optional<QString> text = _store->curatedStations();
    if (!text)
        return std::nullopt;
    try {
        return _repository->parse(*text);
    } catch (const std::exception &) {
        return std::nullopt; // left in the store; the built-in list is shown
    }
}

QCoro::Task<void> StationsController::loadCurated(bool startBackground)
{
    // The QPointer lives in the coroutine frame and turns null if the controller is destroyed
    // during the wait. No member may be touched after a co_await until it has been checked.
    const QPointer<StationsController> self(this);
    const QList<Station> builtIn = co_await _repository->load();
    if (!self)
        co_return;
    const std::optional<QList<Station>> cached = _cachedCurated();
    _setCurated(cached ? *cached : builtIn);
    if (startBackground)
        startBackgroundWork();
}

void StationsController::startBackgroundWork()
{
    if (_backgroundStarted)
        return;
    // Set before the calls below, so a second call returns at once. Neither task is awaited: each
    // runs to its first suspension and finishes on its own.
    _backgroundStarted = true;
    if (_showAll)
        loadAll();
    refreshCurated();
}

QCoro::Task<void> StationsController::refreshCurated()
{
    const QPointer<StationsController> self(this);
    try {
        const QString text = co_await _repository->fetchRaw();
        // With nothing stored the optional is empty and equals no text, so a first fetch always
        // goes on. Text equal to the stored copy ends here and the models are left alone.
        if (!self || text == _store->curatedStations())
            co_return;
        // Parsing comes before the store is written, so text that cannot be parsed throws while
        // the old list and the old copy are still in place.
        _setCurated(_repository->parse(text));
        co_await _store->setCuratedStations(text);
    } catch (...) {
        // Whatever went wrong, the list shown and the cached copy stay as they were.
    }
}

void StationsController::_setCurated(const QList<Station> &stations)
{
    // Each search key is made once per station here rather than again in every comparison of the
    // sort.
    QList<std::pair<QString, Station>> keyed;
    keyed.reserve(stations.size());
    for (const Station &station : stations)
        keyed.append({ searchKeyOf(station.name()), station });
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Station> sorted;
    sorted.reserve(keyed.size());
    for (auto &[key, station] : keyed)
        sorted.append(std::move(station));
    _curatedSource.setStations(sorted);
    // Until the directory has loaded, _all is empty and there is nothing to recompute. Afterwards
    // a station that has just become curated leaves the directory list, and one no longer curated
    // comes back to it. The signals wait until both lists agree.
    const bool extraCountMoved = _all && _setExtra(withoutCurated(*_all, sorted));
    Q_EMIT curatedReplaced();
    if (extraCountMoved)
        Q_EMIT extraCountChanged();
    Q_EMIT changed();
}

// Leaves the emitting to the caller, which may have more state to set first. Replacing 40 stations
// by 40 others returns false.
bool StationsController::_setExtra(const QList<Station> &stations)
{
    const int before = extraCount();
    _extraSource.setStations(stations);
    return extraCount() != before;
}

QCoro::Task<void> StationsController::loadAll(bool refresh)
{
    // Idle and Error always go on, so a retry works even without refresh. Loaded goes on only with
    // refresh, and a call during Loading is dropped whatever it asks for.
    if (_loadState == LoadState::Loading || (_loadState == LoadState::Loaded && !refresh))
        co_return;
    // Set before the wait, so that calls made meanwhile are turned away above.
    _loadState = LoadState::Loading;
    Q_EMIT loadStateChanged();
    Q_EMIT changed();

    const QPointer<StationsController> self(this);
    std::optional<QList<Station>> all;
    try {
        all = co_await _api->greekStations(refresh);
    } catch (...) {
        // Shown as the error state; the previous lists stay.
    }
    if (!self)
        co_return;
    // The list and its state change together, so that nothing sees one without the other.
    bool extraCountMoved = false;
    if (all) {
        _all = std::move(all);
        // Each station's search key is made here, with the list, instead of in the first
        // keystroke that filters it.
        for (const Station &station : std::as_const(*_all))
            static_cast<void>(station.searchKey());
        extraCountMoved = _setExtra(withoutCurated(*_all, allCurated()));
    }
    // Moving from an optional leaves it engaged, so `all` still tells success from failure here
    // although its list has gone to _all.
    _loadState = all ? LoadState::Loaded : LoadState::Error;
    if (extraCountMoved)
        Q_EMIT extraCountChanged();
    Q_EMIT loadStateChanged();
    Q_EMIT changed();
}

void StationsController::requestLoadAll(bool refresh)
{
    loadAll(refresh);
}

void StationsController::setShowAll(bool on)
{
    if (on == _showAll)
        return;
    // Switching off keeps the loaded directory and its count. Switching on again shows it at once,
    // since loadAll returns early when the list is already loaded.
    _showAll = on;
    _store->setShowAllStations(on);
    _refilter();
    Q_EMIT showAllChanged();
    Q_EMIT changed();
    if (on)
        loadAll();
}

void StationsController::setQuery(const QString &text)
{
    // Compares the typed text, not the key, so two texts that share a key still count as a change.
    if (text == _query)
        return;
    _query = text;
    _queryKey = searchKeyOf(text);
    _refilter();
    Q_EMIT queryChanged();
    Q_EMIT changed();
}

void StationsController::setCategory(const StationCategory &category)
{
    _category = category;
    _refilter();
    Q_EMIT categoryChanged();
    Q_EMIT changed();
}

void StationsController::setCategoryIndex(int index)
{
    // With twelve categories, 0 to 11 pass, while 12 and the -1 of categoryIndex are ignored.
    if (index < 0 || index >= categories().size())
        return;
    setCategory(categories().at(index));
}

QList<Station> StationsController::withoutCurated(const QList<Station> &all, const QList<Station> &curated)
{
    // One shared key is enough to drop a station: if a curated station has keys a and b, a
    // directory station with b and c is left out. The order of `all` is kept.
    QSet<QString> curatedKeys;
    curatedKeys.reserve(curated.size() * 3);
    for (const Station &station : curated) {
        for (const QString &key : station_dedupe::keyList(station))
            curatedKeys.insert(key);
    }
    QList<Station> kept;
    kept.reserve(all.size());
    for (const Station &station : all) {
        const station_dedupe::KeyList keys = station_dedupe::keyList(station);
        if (std::none_of(
                keys.cbegin(), keys.cend(), [&](const QString &key) { return curatedKeys.contains(key); }))
            kept.append(station);
    }
    return kept;
}

Station StationsController::latest(const Station &station) const
{
    const QList<Station> &curated = allCurated();
    const auto it = std::find_if(
        curated.cbegin(), curated.cend(), [&](const Station &known) { return known.id() == station.id(); });
    return it == curated.cend() ? station : *it;
}

QList<Station> StationsController::latest(const QList<Station> &stations) const
{
    // An index by id replaces the scan of the single-station overload, so the curated list is
    // walked once for the whole request.
    const QList<Station> &curated = allCurated();
    QHash<QString, qsizetype> curatedById;
    curatedById.reserve(curated.size());
    // Walks backwards because insert overwrites: for ids x, y, x the row of x is first 2 and ends
    // as 0.
    for (qsizetype i = curated.size() - 1; i >= 0; --i)
        curatedById.insert(curated.at(i).id(), i); // the first of equal ids wins, as in latest()
    QList<Station> result;
    result.reserve(stations.size());
    for (const Station &station : stations) {
        const auto it = curatedById.constFind(station.id());
        result.append(it == curatedById.cend() ? station : curated.at(*it));
    }
    return result;
}

QCoro::Task<QHash<QString, Station>> StationsController::directoryById()
{
    // Works on its own copy and leaves _all and the load state alone. Of stations with equal ids,
    // the last one is kept.
    QHash<QString, Station> byId;
    try {
        const QList<Station> stations = co_await _api->greekStations();
        for (const Station &station : stations)
            byId.insert(station.id(), station);
    } catch (...) {
        byId.clear(); // offline or every mirror failing: no directory station is found
    }
    co_return byId;
}

} // namespace brizolet
