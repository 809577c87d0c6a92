#pragma once

#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QString>

namespace brizolet {

/// The QML engine's network access for images (station logos): every manager keeps its answers
/// in one disk cache, so a logo downloads once across runs, and sends the app's User-Agent.
/// The engine may call `create` from its image-loading threads; each call makes its own manager
/// and cache over the same folder.
/// The engine does not own its factory: give it an owner that outlives the engine.
class CachedNetworkAccessFactory : public QObject, public QQmlNetworkAccessManagerFactory {
    Q_OBJECT

public:
    /// `cacheDirectory` empty: the "images" folder in the user's cache location.
    explicit CachedNetworkAccessFactory(QString cacheDirectory = {}, QObject *parent = nullptr);

    QNetworkAccessManager *create(QObject *parent) override;

    [[nodiscard]] const QString &cacheDirectory() const { return _directory; }

    static constexpr qint64 maximumCacheBytes = 50LL * 1024 * 1024;

private:
    QString _directory;
};

} // namespace brizolet
