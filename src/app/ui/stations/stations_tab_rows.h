#pragma once

#include "state/station_list_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QtQmlIntegration>

namespace brizolet {

/// Gives the QML tools the list models' base type, which no Qt 6.4 module describes.
struct AbstractItemModelForeign {
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

/// The rows of the stations tab as one list, so that one lazily built view holds them all: the
/// all-stations switch, the empty state, the curated stations, the directory's header, its
/// loading and error rows, the directory stations and the bottom spacer. Station rows follow the
/// two station lists change by change (insertions, removals, moves), and the other rows come and
/// go one at a time, so a keystroke never rebuilds the rows that stay.
class StationsTabRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brizolet::StationListModel *curated READ curated WRITE setCurated NOTIFY curatedChanged)
    Q_PROPERTY(brizolet::StationListModel *extra READ extra WRITE setExtra NOTIFY extraChanged)
    Q_PROPERTY(bool showAll READ showAll WRITE setShowAll NOTIFY showAllChanged)
    /// "idle", "loading", "loaded" or "error", as the stations controller names them.
    Q_PROPERTY(QString loadState READ loadState WRITE setLoadState NOTIFY loadStateChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        StationRole,
        StationIdRole,
    };
    Q_ENUM(Role)

    /// What a row is; its name is the `kind` role's text.
    enum class Kind { showAll, empty, station, header, loading, error, spacer };

    explicit StationsTabRows(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] StationListModel *curated() const { return _curated; }
    void setCurated(StationListModel *model);
    [[nodiscard]] StationListModel *extra() const { return _extra; }
    void setExtra(StationListModel *model);
    [[nodiscard]] bool showAll() const { return _showAll; }
    void setShowAll(bool on);
    [[nodiscard]] const QString &loadState() const { return _loadState; }
    void setLoadState(const QString &state);

    [[nodiscard]] Kind kindAt(int row) const;
    [[nodiscard]] static QString kindName(Kind kind);

Q_SIGNALS:
    void curatedChanged();
    void extraChanged();
    void showAllChanged();
    void loadStateChanged();

private:
    /// Which of the rows that are not stations are present, in list order after the switch.
    struct Shown {
        bool empty = false;
        bool header = false;
        bool loading = false;
        bool error = false;
    };

    [[nodiscard]] Shown _wanted() const;
    /// Brings the rows that are not stations in line with the current state, one row at a time.
    void _update();
    void _attach(QPointer<StationListModel> &slot, int &count, StationListModel *model, bool isExtra);

    [[nodiscard]] int _curatedStart() const { return 1 + (_shown.empty ? 1 : 0); }
    [[nodiscard]] int _headerRow() const { return _curatedStart() + _curatedCount; }
    [[nodiscard]] int _loadingRow() const { return _headerRow() + (_shown.header ? 1 : 0); }
    [[nodiscard]] int _errorRow() const { return _loadingRow() + (_shown.loading ? 1 : 0); }
    [[nodiscard]] int _extraStart() const { return _errorRow() + (_shown.error ? 1 : 0); }
    [[nodiscard]] int _start(bool isExtra) const { return isExtra ? _extraStart() : _curatedStart(); }
    void _setShown(bool Shown::*member, bool on, int row);

    QPointer<StationListModel> _curated;
    QPointer<StationListModel> _extra;
    // The station counts this model has announced; they follow the lists' signals, so the rows
    // stay consistent with what the view was told while a list is in the middle of a change.
    int _curatedCount = 0;
    int _extraCount = 0;
    bool _showAll = false;
    QString _loadState = QStringLiteral("idle");
    Shown _shown;
};

} // namespace brizolet
