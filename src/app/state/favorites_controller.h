#pragma once

#include "data/local_store.h"
#include "models/import_result.h"
#include "models/qr_ref.h"
#include "models/station.h"
#include "state/station_list_model.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQmlIntegration>

#include <qcoro/qcorotask.h>

namespace brizolet {

class StationsController;

/// The listener's favorites: the grid's list, stars, custom stations, imports and their undo, and
/// the stations a QR code names. Every change is written at once. Each change a screen can see is
/// followed by its own signal and then one `changed`; a change that does nothing sends none.
class FavoritesController : public QObject {
    Q_OBJECT
    Q_PROPERTY(brizolet::StationListModel *favorites READ favoritesModel CONSTANT)
    /// The favorites' ids in order, for asking whether a station is one.
    Q_PROPERTY(QStringList ids READ ids NOTIFY favoritesChanged)
    Q_PROPERTY(
        bool compactFavorites READ compactFavorites WRITE setCompactFavorites NOTIFY compactFavoritesChanged)

public:
    /// Reads the favorites and the card size from the store at once; the catalogue gives them its
    /// newest curated records and finds the stations of QR codes.
    FavoritesController(StationsController &catalogue, LocalStore *store, QObject *parent = nullptr);

    [[nodiscard]] const QList<Station> &favorites() const { return _model.stations(); }
    [[nodiscard]] QStringList ids() const;
    [[nodiscard]] bool compactFavorites() const { return _compact; }

    [[nodiscard]] Q_INVOKABLE bool isFavorite(const brizolet::Station &station) const;
    Q_INVOKABLE void toggleFavorite(const brizolet::Station &station);
    /// The position the favorite had, or -1 (and nothing happens) when it is none.
    Q_INVOKABLE int removeFavorite(const brizolet::Station &station);
    /// Puts the station back at `position`, clamped to the list; nothing when it is a favorite.
    Q_INVOKABLE void restoreFavorite(const brizolet::Station &station, int position);
    /// Moves the favorite at `from` so that it ends at `to`. Equal positions, or either outside
    /// the list, do nothing.
    Q_INVOKABLE void reorderFavorite(int from, int to);
    Q_INVOKABLE void addCustom(const brizolet::Station &station);
    /// Replaces the favorite with the same id; the list is written either way.
    Q_INVOKABLE void updateCustom(const brizolet::Station &station);
    Q_INVOKABLE void setCompactFavorites(bool on);
    Q_INVOKABLE void setFavorites(const QList<brizolet::Station> &stations);
    [[nodiscard]] Q_INVOKABLE QList<brizolet::Station> newFavorites(
        const QList<brizolet::Station> &stations) const;
    Q_INVOKABLE void addFavorites(const QList<brizolet::Station> &stations);
    /// Returns the favorites as they were, for undo.
    Q_INVOKABLE QList<brizolet::Station> replaceFavorites(const QList<brizolet::Station> &stations);
    /// Each station in the newest record the catalogue has of it.
    [[nodiscard]] QList<Station> latest(const QList<Station> &stations) const;
    /// Never fails: references that find no station count as missing. Changes no state.
    QCoro::Task<ImportResult> resolveQr(QList<QrRef> references);

    [[nodiscard]] StationListModel *favoritesModel() { return &_model; }

    /// The stations of `incoming` not already in `existing` nor earlier in `incoming`: same id,
    /// or both custom with the same stream address.
    [[nodiscard]] static QList<Station> without(
        const QList<Station> &existing, const QList<Station> &incoming);

Q_SIGNALS:
    /// Once after the signals of each change.
    void changed();
    /// The list of favorites changed (a record, its order or which stations it holds).
    void favoritesChanged();
    void compactFavoritesChanged();

private:
    [[nodiscard]] qsizetype _indexOf(const QString &id) const;
    /// Writes the list the model now holds and tells.
    void _stored();
    /// The newest curated record of each favorite, shown but not written until the next change.
    void _takeCurated();

    StationsController &_catalogue;
    LocalStore *_store;
    StationListModel _model;
    bool _compact;
};

} // namespace brizolet
