/*
 * Keeps the list of favorites in a model and writes it through to the store. Edits change the
 * model first and then go through one shared step, which saves the whole list before it signals,
 * so listeners find the store up to date. Single stations are matched by id, while imports use a
 * wider duplicate rule that also compares custom stream addresses. Resolving QR references only
 * builds a list; the favorites change when a caller passes stations to one of the adding or
 * replacing methods.
 */
#include "state/favorites_controller.h"

#include "state/stations_controller.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace brizolet {

namespace {

// The duplicate rule of imports: the same id, or two custom stations with one stream address.
class ImportedKeys {
public:
    // Two custom stations with ids c1 and c2 and the same stream are duplicates. A custom and a
    // curated station sharing a stream are not, because streams are recorded and compared for
    // custom stations only.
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

FavoritesController::FavoritesController(StationsController &catalogue, LocalStore *store, QObject *parent)
    : QObject(parent)
    , _catalogue(catalogue)
    , _store(store)
    , _compact(store->compactFavorites())
{
    // The stored list has to be in the model first, since the refresh that follows takes its input
    // from there.
    _model.setStations(store->loadFavorites());
    _takeCurated();
    connect(&catalogue, &StationsController::curatedReplaced, this, &FavoritesController::_takeCurated);
}

void FavoritesController::_takeCurated()
{
    // Does not go through _stored, so a catalogue refresh neither writes the store nor emits
    // favoritesChanged.
    _model.setStations(_catalogue.latest(favorites()));
}

QStringList FavoritesController::ids() const
{
    QStringList ids;
    ids.reserve(favorites().size());
    for (const Station &station : favorites())
        ids.append(station.id());
    return ids;
}

qsizetype FavoritesController::_indexOf(const QString &id) const
{
    const auto it = std::find_if(
        favorites().cbegin(), favorites().cend(), [&](const Station &station) { return station.id() == id; });
    return it == favorites().cend() ? -1 : it - favorites().cbegin();
}

bool FavoritesController::isFavorite(const Station &station) const
{
    return _indexOf(station.id()) >= 0;
}

void FavoritesController::_stored()
{
    _store->saveFavorites(favorites());
    Q_EMIT favoritesChanged();
    Q_EMIT changed();
}

void FavoritesController::toggleFavorite(const Station &station)
{
    if (const qsizetype position = _indexOf(station.id()); position >= 0)
        _model.removeAt(position);
    else
        _model.insert(favorites().size(), { station });
    _stored();
}

int FavoritesController::removeFavorite(const Station &station)
{
    const qsizetype position = _indexOf(station.id());
    // An absent station causes no write and no signal. Otherwise the returned position can be
    // handed to restoreFavorite to undo the removal.
    if (position < 0)
        return -1;
    _model.removeAt(position);
    _stored();
    return int(position);
}

void FavoritesController::restoreFavorite(const Station &station, int position)
{
    if (isFavorite(station))
        return;
    // The list may have changed since the removal, so the position is clamped; the size itself is
    // allowed and means the end. With three favorites, 7 becomes 3 and -1 becomes 0.
    _model.insert(std::clamp<qsizetype>(position, 0, favorites().size()), { station });
    _stored();
}

void FavoritesController::reorderFavorite(int from, int to)
{
    // The grid reports positions inside the list; anything else would corrupt it, so it is ignored.
    const qsizetype size = favorites().size();
    if (from == to || from < 0 || to < 0 || from >= size || to >= size)
        return;
    _model.move(from, to);
    _stored();
}

void FavoritesController::addCustom(const Station &station)
{
    _model.insert(favorites().size(), { station });
    _stored();
}

void FavoritesController::updateCustom(const Station &station)
{
    // Replacing in place keeps the station's position. If no row has the id, for instance because
    // the station was removed while its link was being resolved, nothing is added, but the list is
    // still saved and signalled.
    for (qsizetype row = 0; row < favorites().size(); ++row) {
        if (favorites().at(row).id() == station.id())
            _model.replace(row, station);
    }
    _stored();
}

void FavoritesController::setCompactFavorites(bool on)
{
    if (on == _compact)
        return;
    _compact = on;
    _store->setCompactFavorites(on);
    Q_EMIT compactFavoritesChanged();
    // The list itself is untouched, so favoritesChanged is not emitted, only the general signal.
    Q_EMIT changed();
}

void FavoritesController::setFavorites(const QList<Station> &stations)
{
    _model.setStations(stations);
    _stored();
}

// Keeps the order of the incoming stations and lets the first of several duplicates win. With a
// existing and a, b, b incoming, the result is a single b.
QList<Station> FavoritesController::without(const QList<Station> &existing, const QList<Station> &incoming)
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
        // Recording each kept station is what catches repeats within the import itself.
        seen.insert(station);
    }
    return kept;
}

QList<Station> FavoritesController::newFavorites(const QList<Station> &stations) const
{
    return without(favorites(), stations);
}

void FavoritesController::addFavorites(const QList<Station> &stations)
{
    _model.insert(favorites().size(), newFavorites(stations));
    _stored();
}

QList<Station> FavoritesController::replaceFavorites(const QList<Station> &stations)
{
    // The copy must be taken before the list is overwritten. Passing it to setFavorites later
    // brings the old list back.
    QList<Station> previous = favorites();
    // With nothing to compare against, the filter only removes duplicates inside the new list.
    setFavorites(without({}, stations));
    return previous;
}

QList<Station> FavoritesController::latest(const QList<Station> &stations) const
{
    return _catalogue.latest(stations);
}

QCoro::Task<ImportResult> FavoritesController::resolveQr(QList<QrRef> references)
{
    // The controller may be destroyed while the coroutine waits for the directory; this guard
    // detects it.
    const QPointer<FavoritesController> self(this);
    QHash<QString, Station> curatedById;
    for (const Station &station : _catalogue.allCurated())
        curatedById.insert(station.id(), station);
    // Fetched at the first id that is not curated and reused for the later ones. An empty
    // directory still counts as fetched, so it is not asked for again in this call.
    std::optional<QHash<QString, Station>> directory;

    int missing = 0;
    QList<Station> stations;
    for (const QrRef &reference : std::as_const(references)) {
        std::optional<Station> found;
        if (reference.id()) {
            // Curated stations take precedence, and references that are all curated or custom
            // never wait for the directory.
            if (curatedById.contains(*reference.id())) {
                found = curatedById.value(*reference.id());
            } else {
                if (!directory) {
                    directory = co_await _catalogue.directoryById();
                    // Once the controller is gone, its members must not be touched, so the
                    // stations found so far are dropped and a default result is returned.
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
    // Every reference ends up either in the list or in the count. Five references, one with an
    // unknown id and one with a name but no stream, give three stations and two missing.
    co_return ImportResult(missing, stations);
}

} // namespace brizolet
