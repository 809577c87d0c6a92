#include "state/stations_controller.h"

#include "data/station_dedupe.h"
#include "util/greek_text.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

const QString athens = u"Αθήνα"_s;
const QString thessaloniki = u"Θεσσαλονίκη"_s;

qsizetype indexOfId(const QList<Station> &stations, const QString &id)
{
    const auto it = std::find_if(
        stations.cbegin(), stations.cend(), [&](const Station &station) { return station.id() == id; });
    return it == stations.cend() ? -1 : it - stations.cbegin();
}

// The duplicate rule of imports: the same id, or two custom stations with one stream address.
class ImportedKeys {
public:
    [[nodiscard]] bool contains(const Station &station) const
    {
        return _ids.contains(station.id())
            || (station.isCustom() && _customStreams.contains(station.streamUrl()));
    }
    void insert(const Station &station)
    {
        _ids.insert(station.id());
        if (station.isCustom())
            _customStreams.insert(station.streamUrl());
    }

private:
    QSet<QString> _ids;
    QSet<QString> _customStreams;
};

} // namespace

// Categories

StationCategory::StationCategory()
    : StationCategory(Kind::all, u"Όλα"_s)
{ }

StationCategory::StationCategory(Kind kind, QString label, QString genre)
    : _kind(kind)
    , _label(std::move(label))
    , _genre(std::move(genre))
{ }

bool StationCategory::matches(const Station &station) const
{
    switch (_kind) {
    case Kind::all:
        return true;
    case Kind::genre:
        return station.genres().contains(_genre);
    case Kind::thessaloniki:
        return station.city() == thessaloniki;
    case Kind::region:
        return station.city() && *station.city() != athens && *station.city() != thessaloniki;
    }
    return false;
}

const QList<StationCategory> &StationCategory::categories()
{
    static const QList<StationCategory> table {
        StationCategory(),
        { Kind::genre, u"Ειδήσεις"_s, u"news"_s },
        { Kind::genre, u"Αθλητικά"_s, u"sports"_s },
        { Kind::genre, u"Ελληνικά"_s, u"greek"_s },
        { Kind::genre, u"Λαϊκά"_s, u"laika"_s },
        { Kind::genre, u"Pop"_s, u"pop"_s },
        { Kind::genre, u"Rock"_s, u"rock"_s },
        { Kind::genre, u"Dance"_s, u"dance"_s },
        { Kind::genre, u"Jazz & Κλασική"_s, u"classical"_s },
        { Kind::genre, u"World"_s, u"world"_s },
        { Kind::thessaloniki, u"Θεσσαλονίκη"_s },
        { Kind::region, u"Περιφέρεια"_s },
    };
    return table;
}

// Construction

StationsController::StationsController(std::unique_ptr<CuratedRepository> repository,
    std::unique_ptr<RadioBrowserApi> api, LocalStore *store, QObject *parent)
    : QObject(parent)
    , _repository(std::move(repository))
    , _api(std::move(api))
    , _store(store)
    , _favorites(store->loadFavorites())
    , _showAll(store->showAllStations())
    , _compactFavorites(store->compactFavorites())
{
    _favoritesModel.setStations(_favorites);
}

StationsController::~StationsController() = default;

// Catalogue

QString StationsController::loadStateName() const
{
    switch (_loadState) {
    case LoadState::loading:
        return u"loading"_s;
    case LoadState::loaded:
        return u"loaded"_s;
    case LoadState::error:
        return u"error"_s;
    case LoadState::idle:
        break;
    }
    return u"idle"_s;
}

int StationsController::categoryIndex() const
{
    return int(categories().indexOf(_category));
}

QVariantList StationsController::categoriesForQml() const
{
    QVariantList list;
    for (const StationCategory &category : categories())
        list.append(QVariant::fromValue(category));
    return list;
}

QList<Station> StationsController::_filtered(
    const QList<Station> &stations, const StationCategory &category, const QString &queryKey)
{
    QList<Station> shown;
    shown.reserve(stations.size());
    for (const Station &station : stations) {
        if (category.matches(station) && (queryKey.isEmpty() || station.searchKey().contains(queryKey)))
            shown.append(station);
    }
    return shown;
}

QList<Station> StationsController::_filter(const QList<Station> &stations) const
{
    return _filtered(stations, _category, _queryKey);
}

QList<Station> StationsController::curated() const
{
    return _filter(_curated);
}

QList<Station> StationsController::extra() const
{
    return _showAll ? _filter(_extra) : QList<Station>();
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
        if (!self || text == _store->curatedStations())
            co_return;
        _setCurated(_repository->parse(text));
        co_await _store->setCuratedStations(text);
    } catch (...) {
        // Whatever went wrong, the list shown and the cached copy stay as they were.
    }
}

void StationsController::_setCurated(const QList<Station> &stations)
{
    QList<std::pair<QString, Station>> keyed;
    keyed.reserve(stations.size());
    for (const Station &station : stations)
        keyed.append({ searchKeyOf(station.name()), station });
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Station> sorted;
    sorted.reserve(keyed.size());
    for (auto &[key, station] : keyed)
        sorted.append(std::move(station));
    _curated = std::move(sorted);

    if (_all)
        _extra = withoutCurated(*_all, _curated);

    // Favorites show the newest curated record; only the next change of the favorites writes it.
    QHash<QString, Station> byId;
    for (const Station &station : std::as_const(_curated))
        byId.insert(station.id(), station);
    QList<Station> favorites;
    favorites.reserve(_favorites.size());
    for (const Station &favorite : std::as_const(_favorites))
        favorites.append(byId.value(favorite.id(), favorite));
    _favorites = std::move(favorites);

    _notify();
}

QCoro::Task<void> StationsController::loadAll(bool refresh)
{
    if (_loadState == LoadState::loading || (_loadState == LoadState::loaded && !refresh))
        co_return;
    _loadState = LoadState::loading;
    _notify();

    const QPointer<StationsController> self(this);
    std::optional<QList<Station>> all;
    try {
        all = co_await _api->greekStations(refresh);
    } catch (...) {
        // Shown as the error state; the previous lists stay.
    }
    if (!self)
        co_return;
    if (all) {
        _all = std::move(all);
        _extra = withoutCurated(*_all, _curated);
        _loadState = LoadState::loaded;
    } else {
        _loadState = LoadState::error;
    }
    _notify();
}

void StationsController::requestLoadAll(bool refresh)
{
    loadAll(refresh);
}

void StationsController::setShowAll(bool on)
{
    if (on == _showAll)
        return;
    _showAll = on;
    _store->setShowAllStations(on);
    _notify();
    if (on)
        loadAll();
}

void StationsController::setQuery(const QString &text)
{
    if (text == _query)
        return;
    _query = text;
    _queryKey = searchKeyOf(text);
    _notify();
}

void StationsController::setCategory(const StationCategory &category)
{
    _category = category;
    _notify();
}

void StationsController::setCategoryIndex(int index)
{
    if (index < 0 || index >= categories().size())
        return;
    setCategory(categories().at(index));
}

QList<Station> StationsController::withoutCurated(const QList<Station> &all, const QList<Station> &curated)
{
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

void StationsController::_notify()
{
    _curatedModel.setStations(curated());
    _extraModel.setStations(extra());
    _favoritesModel.setStations(_favorites);
    Q_EMIT changed();
}

// Favorites

bool StationsController::isFavorite(const Station &station) const
{
    return indexOfId(_favorites, station.id()) >= 0;
}

void StationsController::_storeFavorites(QList<Station> stations)
{
    _favorites = std::move(stations);
    _store->saveFavorites(_favorites);
    _notify();
}

void StationsController::toggleFavorite(const Station &station)
{
    QList<Station> favorites = _favorites;
    if (isFavorite(station))
        favorites.removeIf([&](const Station &favorite) { return favorite.id() == station.id(); });
    else
        favorites.append(station);
    _storeFavorites(std::move(favorites));
}

int StationsController::removeFavorite(const Station &station)
{
    const qsizetype position = indexOfId(_favorites, station.id());
    if (position < 0)
        return -1;
    QList<Station> favorites = _favorites;
    favorites.removeAt(position);
    _storeFavorites(std::move(favorites));
    return int(position);
}

void StationsController::restoreFavorite(const Station &station, int position)
{
    if (isFavorite(station))
        return;
    QList<Station> favorites = _favorites;
    favorites.insert(std::clamp<qsizetype>(position, 0, favorites.size()), station);
    _storeFavorites(std::move(favorites));
}

void StationsController::reorderFavorite(int from, int to)
{
    // The grid reports positions inside the list; anything else would corrupt it, so it is ignored.
    if (from == to || from < 0 || to < 0 || from >= _favorites.size() || to >= _favorites.size())
        return;
    QList<Station> favorites = _favorites;
    const Station moved = favorites.takeAt(from);
    favorites.insert(to, moved);
    _storeFavorites(std::move(favorites));
}

void StationsController::addCustom(const Station &station)
{
    QList<Station> favorites = _favorites;
    favorites.append(station);
    _storeFavorites(std::move(favorites));
}

void StationsController::updateCustom(const Station &station)
{
    QList<Station> favorites = _favorites;
    for (Station &favorite : favorites) {
        if (favorite.id() == station.id())
            favorite = station;
    }
    _storeFavorites(std::move(favorites));
}

void StationsController::setCompactFavorites(bool on)
{
    if (on == _compactFavorites)
        return;
    _compactFavorites = on;
    _store->setCompactFavorites(on);
    _notify();
}

void StationsController::setFavorites(const QList<Station> &stations)
{
    _storeFavorites(stations);
}

QList<Station> StationsController::_without(const QList<Station> &existing, const QList<Station> &incoming)
{
    // Hashed: an import may hold a hundred thousand stations.
    ImportedKeys seen;
    for (const Station &station : existing)
        seen.insert(station);
    QList<Station> kept;
    for (const Station &station : incoming) {
        if (seen.contains(station))
            continue;
        kept.append(station);
        seen.insert(station);
    }
    return kept;
}

QList<Station> StationsController::newFavorites(const QList<Station> &stations) const
{
    return _without(_favorites, stations);
}

void StationsController::addFavorites(const QList<Station> &stations)
{
    _storeFavorites(_favorites + newFavorites(stations));
}

QList<Station> StationsController::replaceFavorites(const QList<Station> &stations)
{
    QList<Station> previous = _favorites;
    _storeFavorites(_without({}, stations));
    return previous;
}

Station StationsController::latest(const Station &station) const
{
    const qsizetype position = indexOfId(_curated, station.id());
    return position >= 0 ? _curated.at(position) : station;
}

QList<Station> StationsController::latest(const QList<Station> &stations) const
{
    QHash<QString, qsizetype> curatedById;
    curatedById.reserve(_curated.size());
    for (qsizetype i = _curated.size() - 1; i >= 0; --i)
        curatedById.insert(_curated.at(i).id(), i); // the first of equal ids wins, as in latest()
    QList<Station> result;
    result.reserve(stations.size());
    for (const Station &station : stations) {
        const auto it = curatedById.constFind(station.id());
        result.append(it == curatedById.cend() ? station : _curated.at(*it));
    }
    return result;
}

QCoro::Task<QHash<QString, Station>> StationsController::_radioBrowserById()
{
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

QCoro::Task<ImportResult> StationsController::resolveQr(QList<QrRef> references)
{
    const QPointer<StationsController> self(this);
    QHash<QString, Station> curatedById;
    for (const Station &station : std::as_const(_curated))
        curatedById.insert(station.id(), station);
    std::optional<QHash<QString, Station>> directory;

    int missing = 0;
    QList<Station> stations;
    for (const QrRef &reference : std::as_const(references)) {
        std::optional<Station> found;
        if (reference.id()) {
            if (curatedById.contains(*reference.id())) {
                found = curatedById.value(*reference.id());
            } else {
                if (!directory) {
                    directory = co_await _radioBrowserById();
                    if (!self)
                        co_return ImportResult();
                }
                if (directory->contains(*reference.id()))
                    found = directory->value(*reference.id());
            }
        } else if (reference.name() && reference.streamUrl()) {
            found = Station::custom(*reference.name(), *reference.streamUrl());
        }
        if (found)
            stations.append(*found);
        else
            ++missing;
    }
    co_return ImportResult(missing, stations);
}

} // namespace brizolet
