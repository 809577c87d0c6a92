#pragma once

#include "data/playlist_resolver.h"
#include "models/station.h"
#include "state/favorites_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

namespace brizolet {

/// The saving half of the custom station sheet: the checks of its two fields and the save, which
/// resolves a playlist link to its stream and stores the station in the favorites. The store
/// happens even when the sheet goes away while the link is being resolved.
class CustomStationForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        brizolet::FavoritesController *favorites READ favorites WRITE setFavorites NOTIFY favoritesChanged)
    /// On from the first save that passed the checks; a form saves once.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit CustomStationForm(QObject *parent = nullptr);

    [[nodiscard]] FavoritesController *favorites() const { return _favorites; }
    void setFavorites(FavoritesController *favorites);
    [[nodiscard]] bool busy() const { return _busy; }
    /// How playlist links are fetched; tests shorten the time limit.
    void setResolverOptions(PlaylistResolver::Options options) { _resolverOptions = options; }

    /// The error text for a name, or an empty text when it will do.
    [[nodiscard]] Q_INVOKABLE static QString validateName(const QString &text);
    /// The error text for a stream address, or an empty text when it will do: an http or https
    /// address with a host, surrounding white space aside.
    [[nodiscard]] Q_INVOKABLE static QString validateUrl(const QString &text);

    /// Both check nothing themselves (the sheet checks first) and do nothing while busy. They
    /// resolve the trimmed address, build a custom station with the trimmed name, store it, then
    /// emit saved. add appends a new station to the favorites; update keeps the id (and so the
    /// place) of `editing`.
    Q_INVOKABLE void add(const QString &name, const QString &url);
    Q_INVOKABLE void update(const QString &name, const QString &url, const brizolet::Station &editing);

Q_SIGNALS:
    void favoritesChanged();
    void busyChanged();
    /// The station is stored; `added` tells a new station from an edit.
    void saved(const brizolet::Station &station, bool added);

private:
    void _save(const QString &name, const QString &url, std::optional<QString> id);

    QPointer<FavoritesController> _favorites;
    bool _busy = false;
    PlaylistResolver::Options _resolverOptions;
};

} // namespace brizolet
