#pragma once

#include "data/curated_repository.h"
#include "data/local_store.h"
#include "data/radio_browser_api.h"
#include "models/station.h"
#include "state/station_category.h"
#include "state/station_filter_model.h"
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

/// The catalogue every station screen reads: the curated list, the directory's stations without
/// the curated ones, and the search and the category that filter both. Each property has its own
/// signal, sent once per real change; `changed` follows each of them (loadAll: once on entering
/// loading, once on leaving it). A setter given the current value does nothing, except
/// setCategory.
class StationsController : public QObject {
    Q_OBJECT
    /// The filtered curated list (name order) and the filtered directory list.
    Q_PROPERTY(brizolet::StationFilterModel *curated READ curatedModel CONSTANT)
    Q_PROPERTY(brizolet::StationFilterModel *extra READ extraModel CONSTANT)
    /// The directory's stations without the curated ones, before filtering.
    Q_PROPERTY(int extraCount READ extraCount NOTIFY extraCountChanged)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// The twelve StationCategory values.
    Q_PROPERTY(QVariantList categories READ categoriesForQml CONSTANT)
    Q_PROPERTY(brizolet::StationCategory category READ category NOTIFY categoryChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY categoryChanged)

public:
    /// Of the directory's list.
    enum class LoadState { Idle, Loading, Loaded, Error };
    Q_ENUM(LoadState)

    StationsController(std::unique_ptr<CuratedRepository> repository, std::unique_ptr<RadioBrowserApi> api,
        LocalStore *store, QObject *parent = nullptr);
    ~StationsController() override;

    [[nodiscard]] QList<Station> curated() const { return _curatedModel.stations(); }
    /// Empty while showAll is off.
    [[nodiscard]] QList<Station> extra() const { return _extraModel.stations(); }
    /// The whole curated list, in name order.
    [[nodiscard]] const QList<Station> &allCurated() const { return _curatedSource.stations(); }
    [[nodiscard]] int extraCount() const { return _extraSource.count(); }
    [[nodiscard]] bool showAll() const { return _showAll; }
    [[nodiscard]] LoadState loadState() const { return _loadState; }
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

    /// The curated station with the same id, else the station itself.
    [[nodiscard]] Q_INVOKABLE brizolet::Station latest(const brizolet::Station &station) const;
    /// latest for each station, in order.
    [[nodiscard]] QList<Station> latest(const QList<Station> &stations) const;
    /// The directory's stations by id; empty when it cannot be reached.
    [[nodiscard]] QCoro::Task<QHash<QString, Station>> directoryById();

    /// The stations of `all` none of whose identity keys is a key of a station of `curated`.
    [[nodiscard]] static QList<Station> withoutCurated(
        const QList<Station> &all, const QList<Station> &curated);

    [[nodiscard]] StationFilterModel *curatedModel() { return &_curatedModel; }
    [[nodiscard]] StationFilterModel *extraModel() { return &_extraModel; }

Q_SIGNALS:
    /// Once after the signals of each change.
    void changed();
    void extraCountChanged();
    void showAllChanged();
    void loadStateChanged();
    void queryChanged();
    void categoryChanged();
    /// A new curated list is in place (start-up, the cached copy, the web refresh).
    void curatedReplaced();

private:
    [[nodiscard]] QVariantList categoriesForQml() const;
    [[nodiscard]] std::optional<QList<Station>> _cachedCurated() const;
    void _setCurated(const QList<Station> &stations);
    /// Whether the count changed.
    bool _setExtra(const QList<Station> &stations);
    /// Applies the search, the category and the switch to both filtered lists.
    void _refilter();

    std::unique_ptr<CuratedRepository> _repository;
    std::unique_ptr<RadioBrowserApi> _api;
    LocalStore *_store;

    std::optional<QList<Station>> _all;
    bool _showAll;
    LoadState _loadState = LoadState::Idle;
    bool _backgroundStarted = false;
    QString _query;
    QString _queryKey;
    StationCategory _category;

    StationListModel _curatedSource;
    StationListModel _extraSource;
    StationFilterModel _curatedModel { &_curatedSource };
    StationFilterModel _extraModel { &_extraSource };
};

} // namespace brizolet
