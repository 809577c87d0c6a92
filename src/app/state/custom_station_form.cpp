/*
 * Checks the two fields of a custom station and starts its save as a coroutine, which resolves the
 * address, builds the station, stores it in the favorites and then reports through the form's
 * signal. The coroutine has its own copies of the texts and holds the form and the favorites
 * through guarded pointers, because either may be destroyed during the download. The busy flag is
 * set before the coroutine starts and is not cleared here.
 */
#include "state/custom_station_form.h"

#include "data/playlist_resolver.h"

#include <QNetworkAccessManager>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// Runs outside the form: the sheet may be dismissed while the playlist downloads, and the
// station must still be stored then.
QCoro::Task<void> resolveAndStore(QPointer<CustomStationForm> form, QPointer<FavoritesController> favorites,
    QString name, QString url, std::optional<QString> id, PlaylistResolver::Options options)
{
    // A client of its own for each save, living as long as the download.
    const auto client = std::make_unique<QNetworkAccessManager>();
    const PlaylistResolver resolver(client.get(), options);
    const QString streamUrl = co_await resolver.resolve(url);
    const Station station = Station::custom(name, streamUrl, id);
    const bool added = !id.has_value();
    // Both pointers are tested after the await, not before it: the download is when their objects
    // can disappear.
    if (favorites) {
        if (added)
            favorites->addCustom(station);
        else
            favorites->updateCustom(station);
    }
    if (form)
        Q_EMIT form->saved(station, added);
}

} // namespace

CustomStationForm::CustomStationForm(QObject *parent)
    : QObject(parent)
{ }

void CustomStationForm::setFavorites(FavoritesController *favorites)
{
    if (favorites == _favorites)
        return;
    _favorites = favorites;
    Q_EMIT favoritesChanged();
}

QString CustomStationForm::validateName(const QString &text)
{
    return text.trimmed().isEmpty() ? u"Δώσε ένα όνομα στον σταθμό"_s : QString();
}

QString CustomStationForm::validateUrl(const QString &text)
{
    // A text without a scheme, such as host/live, parses as a relative path with an empty scheme
    // and host, so it is refused.
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool ok = url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
    return ok ? QString() : u"Γράψε μια διεύθυνση που ξεκινά με http:// ή https://"_s;
}

void CustomStationForm::add(const QString &name, const QString &url)
{
    _save(name, url, std::nullopt);
}

void CustomStationForm::update(const QString &name, const QString &url, const Station &editing)
{
    _save(name, url, editing.id());
}

void CustomStationForm::_save(const QString &name, const QString &url, std::optional<QString> id)
{
    if (_busy)
        return;
    _busy = true;
    Q_EMIT busyChanged();
    // Dropping the returned task does not stop the save: a QCoro task starts at once and its frame
    // lives until it finishes.
    resolveAndStore(this, _favorites, name.trimmed(), url.trimmed(), std::move(id), _resolverOptions);
}

} // namespace brizolet
