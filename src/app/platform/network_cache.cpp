/*
 * Makes network managers for images that look in a disk cache of limited size before they ask the
 * network. The folder is settled once, in the factory's constructor, and each manager adjusts its
 * own requests just before they leave.
 */
#include "platform/network_cache.h"

#include "config.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

class ImageNetworkAccess : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        request.setHeader(QNetworkRequest::UserAgentHeader, config::userAgent());
        // PreferCache takes a stored answer even when it is stale and asks the network only when
        // there is none.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

} // namespace

CachedNetworkAccessFactory::CachedNetworkAccessFactory(QString cacheDirectory, QObject *parent)
    : QObject(parent)
    , _directory(std::move(cacheDirectory))
{
    if (_directory.isEmpty())
        _directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
}

QNetworkAccessManager *CachedNetworkAccessFactory::create(QObject *parent)
{
    auto *manager = new ImageNetworkAccess(parent);
    // The cache is the manager's child, so deleting the manager frees both.
    auto *cache = new QNetworkDiskCache(manager);
    cache->setCacheDirectory(_directory);
    cache->setMaximumCacheSize(maximumCacheBytes);
    manager->setCache(cache);
    return manager;
}

} // namespace brizolet
