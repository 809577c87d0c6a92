#include "ui/station_logo_image.h"

#include <QBuffer>
#include <QCache>
#include <QDirIterator>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QQmlEngine>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <set>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

QImage readScaled(QImageReader &reader, int maxSide)
{
    const QSize original = reader.size();
    // The header's word is all there is to go on before paying for the decode.
    if (!original.isValid() || original.width() > StationLogoImage::maxDeclaredSide
        || original.height() > StationLogoImage::maxDeclaredSide)
        return {};
    if (maxSide > 0 && original.isValid() && (original.width() > maxSide || original.height() > maxSide))
        reader.setScaledSize(original.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // Readers without scaling support give the full image.
    if (!image.isNull() && maxSide > 0 && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

/// The logos shipped with the app, decoded once per size: a keystroke or a scroll that brings
/// their rows back finds them ready instead of decoding them on the GUI thread again.
class BundledLogos {
public:
    BundledLogos()
    {
        // One thread that runs only when a core is idle: the decodes start with the rows that a
        // keystroke or a scroll brings, and must not slow that frame down.
        _pool.setMaxThreadCount(1);
        _pool.setThreadPriority(QThread::IdlePriority);
    }

    QImage find(const QString &path, int side)
    {
        const std::lock_guard lock(_mutex);
        const QImage *image = _images.object({ path, side });
        return image ? *image : QImage();
    }

    void keep(const QString &path, int side, const QImage &image)
    {
        const std::lock_guard lock(_mutex);
        _images.insert({ path, side }, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    }

    /// The first row at a size has the other logos decoded at that size on the thread pool.
    void prefetch(int side)
    {
        {
            const std::lock_guard lock(_mutex);
            if (side <= 0 || side > maxPrefetchSide || !_prefetched.insert(side).second)
                return;
        }
        _pool.start([this, side] {
            QDirIterator files(u":/assets/logos"_s, QDir::Files);
            while (files.hasNext()) {
                const QString path = files.next();
                if (find(path, side).isNull())
                    keep(path, side, StationLogoImage::decodeFile(path, side));
            }
        });
    }

    void waitForPrefetches() { _pool.waitForDone(); }

private:
    /// List and card sizes; the player's large logo is one at a time.
    static constexpr int maxPrefetchSide = 256;

    std::mutex _mutex;
    QCache<std::pair<QString, int>, QImage> _images { 16 * 1024 * 1024 };
    std::set<int> _prefetched;
    QThreadPool _pool;
};

BundledLogos &bundledLogos()
{
    // Never destroyed: a background decode may still be filling it while the program ends.
    static auto *logos = new BundledLogos;
    return *logos;
}

} // namespace

StationLogoImage::StationLogoImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

StationLogoImage::~StationLogoImage()
{
    _cancel();
}

QImage StationLogoImage::decode(const QByteArray &bytes, int maxSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readScaled(reader, maxSide);
}

void StationLogoImage::decodeLater(
    const QByteArray &bytes, int maxSide, QObject *context, std::function<void(const QImage &)> done)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    auto *watcher = new QFutureWatcher<QImage>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->future().resultCount() > 0 ? watcher->result() : QImage());
    });
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, bytes, maxSide] {
        promise->addResult(decode(bytes, maxSide));
        promise->finish();
    });
}

void StationLogoImage::limitBody(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxBodyBytes || total > maxBodyBytes) {
            // Queued: aborting inside the reply's own signal would finish it in the middle of it.
            // By then it may have failed on its own, and must not be failed twice.
            QMetaObject::invokeMethod(
                reply,
                [reply] {
                    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
                        reply->abort();
                },
                Qt::QueuedConnection);
        }
    });
}

QByteArray StationLogoImage::body(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > maxBodyBytes)
        return {};
    return reply->read(maxBodyBytes + 1);
}

QImage StationLogoImage::decodeFile(const QString &path, int maxSide)
{
    QImageReader reader(path);
    return readScaled(reader, maxSide);
}

QImage StationLogoImage::bundledLogo(const QString &path, int maxSide)
{
    BundledLogos &logos = bundledLogos();
    QImage image = logos.find(path, maxSide);
    if (image.isNull()) {
        image = decodeFile(path, maxSide);
        logos.keep(path, maxSide, image);
    }
    logos.prefetch(maxSide);
    return image;
}

void StationLogoImage::waitForBundledPrefetches()
{
    bundledLogos().waitForPrefetches();
}

QString StationLogoImage::localPath(const QUrl &url)
{
    if (url.scheme() == u"qrc"_s)
        return u":"_s + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    return {};
}

void StationLogoImage::setSource(const QUrl &source)
{
    if (source == _source)
        return;
    _source = source;
    Q_EMIT sourceChanged();
    if (isComponentComplete())
        _load();
}

void StationLogoImage::setPixelSize(int pixels)
{
    if (pixels == _pixelSize)
        return;
    const bool grows = pixels > _pixelSize;
    _pixelSize = pixels;
    Q_EMIT pixelSizeChanged();
    // A smaller slot can keep the sharper image it already has.
    if (grows && isComponentComplete())
        _load();
}

void StationLogoImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, _radius))
        return;
    _radius = radius;
    Q_EMIT appearanceChanged();
    update();
}

void StationLogoImage::setInset(qreal inset)
{
    if (qFuzzyCompare(inset, _inset))
        return;
    _inset = inset;
    Q_EMIT appearanceChanged();
    update();
}

void StationLogoImage::setBackdrop(const QColor &color)
{
    if (color == _backdrop)
        return;
    _backdrop = color;
    Q_EMIT appearanceChanged();
    update();
}

void StationLogoImage::setPlaceholder(const QColor &color)
{
    if (color == _placeholder)
        return;
    _placeholder = color;
    Q_EMIT appearanceChanged();
    update();
}

void StationLogoImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    _load();
}

void StationLogoImage::_cancel()
{
    if (_reply) {
        QNetworkReply *reply = _reply;
        _reply.clear();
        reply->disconnect(this);
        // A reply that has already failed must not be failed again by an abort.
        if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
            reply->abort();
        reply->deleteLater();
    }
}

void StationLogoImage::_load()
{
    _cancel();
    _image = QImage();
    if (_source.isEmpty()) {
        _setStatus(Status::Null);
        update();
        return;
    }
    ++_generation;
    const QString path = _source.scheme() == u"qrc"_s ? localPath(_source) : QString();
    if (!path.isEmpty()) {
        _image = bundledLogo(path, _pixelSize);
        _setStatus(_image.isNull() ? Status::Error : Status::Ready);
        update();
        return;
    }
    QQmlEngine *engine = qmlEngine(this);
    const QString scheme = _source.scheme();
    if (!engine || (scheme != u"http"_s && scheme != u"https"_s)) {
        _setStatus(Status::Error);
        update();
        return;
    }
    QNetworkRequest request(_source);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = engine->networkAccessManager()->get(request);
    limitBody(reply);
    _reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { _onReply(reply); });
    _setStatus(Status::Loading);
    update();
}

void StationLogoImage::_onReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != _reply)
        return;
    _reply.clear();
    const QByteArray bytes = body(reply);
    if (bytes.isEmpty()) {
        _setStatus(Status::Error);
        update();
        return;
    }
    // Still Loading meanwhile: the square keeps its placeholder.
    decodeLater(bytes, _pixelSize, this, [this, generation = _generation](const QImage &image) {
        if (generation != _generation)
            return;
        _image = image;
        _setStatus(_image.isNull() ? Status::Error : Status::Ready);
        update();
    });
}

void StationLogoImage::_setStatus(Status status)
{
    if (status == _status)
        return;
    _status = status;
    Q_EMIT statusChanged();
}

void StationLogoImage::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(box, _radius, _radius);
    if (_status == Status::Loading) {
        painter->fillPath(shape, _placeholder);
        return;
    }
    if (_status != Status::Ready)
        return;
    painter->setClipPath(shape);
    painter->fillRect(box, _backdrop);
    const qreal margin = _inset * box.width();
    const QRectF slot = box.adjusted(margin, margin, -margin, -margin);
    QSizeF drawn = QSizeF(_image.size()).scaled(slot.size(), Qt::KeepAspectRatio);
    const QRectF target(slot.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter->drawImage(target, _image);
}

} // namespace brizolet
