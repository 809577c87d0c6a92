#pragma once

#include "data/curated_repository.h"
#include "data/local_store.h"
#include "data/radio_browser_api.h"
#include "models/import_result.h"
#include "models/qr_ref.h"
#include "models/station.h"
#include "state/station_list_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace brizolet {

/// One category chip: its label and which stations it holds.
class StationCategory {
    Q_GADGET
    QML_VALUE_TYPE(stationCategory)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    /// "Όλα".
    StationCategory();

    [[nodiscard]] const QString &label() const { return _label; }
    [[nodiscard]] Q_INVOKABLE bool matches(const brizolet::Station &station) const;

    /// The twelve chips in order, built once.
    [[nodiscard]] static const QList<StationCategory> &categories();

    [[nodiscard]] bool operator==(const StationCategory &other) const { return _label == other._label; }

private:
    enum class Kind { all, genre, thessaloniki, region };
    StationCategory(Kind kind, QString label, QString genre = {});

    Kind _kind;
    QString _label;
    QString _genre;
};

/// The state every station screen reads: the curated list, the directory's stations without the
/// curated ones, the search and the category that filter both, and the favorites. Each change a
/// screen can see is followed by exactly one `changed` (loadAll: one on entering loading, one on
/// leaving it); a setter given the current value does nothing, except setCategory.
class StationsController : public QObject {
    Q_OBJECT
    /// The filtered curated list (name order), the filtered directory list and the favorites.
    Q_PROPERTY(brizolet::StationListModel *curated READ curatedModel CONSTANT)
    Q_PROPERTY(brizolet::StationListModel *extra READ extraModel CONSTANT)
    Q_PROPERTY(brizolet::StationListModel *favorites READ favoritesModel CONSTANT)
    Q_PROPERTY(int extraCount READ extraCount NOTIFY changed)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY changed)
    /// "idle", "loading", "loaded" or "error".
    Q_PROPERTY(QString loadState READ loadStateName NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    /// The twelve StationCategory values.
    Q_PROPERTY(QVariantList categories READ categoriesForQml CONSTANT)
    Q_PROPERTY(brizolet::StationCategory category READ category NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(bool compactFavorites READ compactFavorites WRITE setCompactFavorites NOTIFY changed)

public:
    enum class LoadState { idle, loading, loaded, error };
    Q_ENUM(LoadState)

    /// Reads the favorites and the two switches from the store at once.
    StationsController(std::unique_ptr<CuratedRepository> repository, std::unique_ptr<RadioBrowserApi> api,
        LocalStore *store, QObject *parent = nullptr);
    ~StationsController() override;

    // Catalogue

    [[nodiscard]] QList<Station> curated() const;
    /// Empty while showAll is off.
    [[nodiscard]] QList<Station> extra() const;
    [[nodiscard]] int extraCount() const { return int(_extra.size()); }
    [[nodiscard]] bool showAll() const { return _showAll; }
    [[nodiscard]] LoadState loadState() const { return _loadState; }
    [[nodiscard]] QString loadStateName() const;
    [[nodiscard]] const QString &query() const { return _query; }
    [[nodiscard]] const StationCategory &category() const { return _category; }
    [[nodiscard]] int categoryIndex() const;
    [[nodiscard]] static const QList<StationCategory> &categories() { return StationCategory::categories(); }

    /// Start-up: the built-in list, then the cached copy over it; starts the web refresh (and the
    /// directory load when showAll is on) without waiting for them, or leaves them to
    /// startBackgroundWork when `startBackground` is false. Throws when the built-in list cannot
    /// be read.
    QCoro::Task<void> loadCurated(bool startBackground = true);
    /// The web refresh, and the directory load when showAll is on, that loadCurated left; once.
    void startBackgroundWork();
    /// The once-per-run refresh from the web copy; any failure leaves everything as it was.
    QCoro::Task<void> refreshCurated();
    QCoro::Task<void> loadAll(bool refresh = false);
    /// loadAll for QML (the retry action passes refresh); does not wait.
    Q_INVOKABLE void requestLoadAll(bool refresh = false);
    Q_INVOKABLE void setShowAll(bool on);
    Q_INVOKABLE void setQuery(const QString &text);
    Q_INVOKABLE void setCategory(const brizolet::StationCategory &category);
    /// setCategory with the chip at `index` of categories; an index outside them does nothing.
    Q_INVOKABLE void setCategoryIndex(int index);

    /// The stations of `stations`, in order, that are in `category` and whose search key contains
    /// `queryKey` (every one when it is empty).
    [[nodiscard]] static QList<Station> _filtered(
        const QList<Station> &stations, const StationCategory &category, const QString &queryKey);
    /// The stations of `all` none of whose identity keys is a key of a station of `curated`.
    [[nodiscard]] static QList<Station> withoutCurated(
        const QList<Station> &all, const QList<Station> &curated);

    // Favorites

    [[nodiscard]] const QList<Station> &favorites() const { return _favorites; }
    [[nodiscard]] bool compactFavorites() const { return _compactFavorites; }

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
    Q_INVOKABLE void updateCustom(const brizolet::Station &station);
    Q_INVOKABLE void setCompactFavorites(bool on);
    Q_INVOKABLE void setFavorites(const QList<brizolet::Station> &stations);
    [[nodiscard]] Q_INVOKABLE QList<brizolet::Station> newFavorites(
        const QList<brizolet::Station> &stations) const;
    Q_INVOKABLE void addFavorites(const QList<brizolet::Station> &stations);
    /// Returns the favorites as they were, for undo.
    Q_INVOKABLE QList<brizolet::Station> replaceFavorites(const QList<brizolet::Station> &stations);
    /// The curated station with the same id, else the station itself.
    [[nodiscard]] Q_INVOKABLE brizolet::Station latest(const brizolet::Station &station) const;
    /// latest for each station, in order.
    [[nodiscard]] QList<Station> latest(const QList<Station> &stations) const;
    /// Never fails: references that find no station count as missing. Changes no state.
    QCoro::Task<ImportResult> resolveQr(QList<QrRef> references);

    [[nodiscard]] StationListModel *curatedModel() { return &_curatedModel; }
    [[nodiscard]] StationListModel *extraModel() { return &_extraModel; }
    [[nodiscard]] StationListModel *favoritesModel() { return &_favoritesModel; }

    /// The stations of `incoming` not already in `existing` nor earlier in `incoming`: same id,
    /// or both custom with the same stream address.
    [[nodiscard]] static QList<Station> _without(
        const QList<Station> &existing, const QList<Station> &incoming);

Q_SIGNALS:
    void changed();

private:
    [[nodiscard]] QVariantList categoriesForQml() const;
    [[nodiscard]] QList<Station> _filter(const QList<Station> &stations) const;
    [[nodiscard]] std::optional<QList<Station>> _cachedCurated() const;
    void _setCurated(const QList<Station> &stations);
    /// Replaces the favorites, writes them and notifies.
    void _storeFavorites(QList<Station> stations);
    /// Brings the list models up to date, then emits changed.
    void _notify();
    [[nodiscard]] QCoro::Task<QHash<QString, Station>> _radioBrowserById();

    std::unique_ptr<CuratedRepository> _repository;
    std::unique_ptr<RadioBrowserApi> _api;
    LocalStore *_store;

    QList<Station> _curated;
    std::optional<QList<Station>> _all;
    QList<Station> _extra;
    QList<Station> _favorites;
    bool _showAll;
    bool _compactFavorites;
    LoadState _loadState = LoadState::idle;
    bool _backgroundStarted = false;
    QString _query;
    QString _queryKey;
    StationCategory _category;

    StationListModel _curatedModel;
    StationListModel _extraModel;
    StationListModel _favoritesModel;
};

} // namespace brizolet
