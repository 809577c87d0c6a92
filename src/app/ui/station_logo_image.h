#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>

class QNetworkReply;

namespace brizolet {

/// A station logo drawn in a rounded square: an image shipped with the app ("qrc:" or file
/// address) or one downloaded through the QML engine's network access (and so its disk cache),
/// decoded at `pixelSize` so long lists stay cheap. The image fits inside the square less `inset`
/// (a fraction of the side) on every side, over `backdrop`; while a download runs the square
/// shows `placeholder`. Painted, so the rounded clip holds with every scene graph backend.
class StationLogoImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY appearanceChanged)
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY appearanceChanged)
    Q_PROPERTY(QColor placeholder READ placeholder WRITE setPlaceholder NOTIFY appearanceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit StationLogoImage(QQuickItem *parent = nullptr);
    ~StationLogoImage() override;

    [[nodiscard]] const QUrl &source() const { return _source; }
    void setSource(const QUrl &source);
    [[nodiscard]] int pixelSize() const { return _pixelSize; }
    void setPixelSize(int pixels);
    [[nodiscard]] qreal radius() const { return _radius; }
    void setRadius(qreal radius);
    [[nodiscard]] qreal inset() const { return _inset; }
    void setInset(qreal inset);
    [[nodiscard]] QColor backdrop() const { return _backdrop; }
    void setBackdrop(const QColor &color);
    [[nodiscard]] QColor placeholder() const { return _placeholder; }
    void setPlaceholder(const QColor &color);
    [[nodiscard]] Status status() const { return _status; }

    void paint(QPainter *painter) override;

    /// A logo declaring a larger side is not decoded: its decoding alone would take seconds.
    static constexpr int maxDeclaredSide = 4096;
    /// A longer download is not a logo.
    static constexpr qint64 maxBodyBytes = 2 * 1024 * 1024;

    /// Decodes image bytes so that the result fits in maxSide × maxSide (never enlarged); a null
    /// image when the bytes are not an image or declare a side over maxDeclaredSide.
    [[nodiscard]] static QImage decode(const QByteArray &bytes, int maxSide);
    /// decode on the thread pool; `done` runs later on `context`'s thread, unless context is gone.
    static void decodeLater(
        const QByteArray &bytes, int maxSide, QObject *context, std::function<void(const QImage &)> done);
    /// Makes `reply` fail once its body is known to pass maxBodyBytes.
    static void limitBody(QNetworkReply *reply);
    /// The body of a finished logo download; empty when it failed or is over the limit.
    [[nodiscard]] static QByteArray body(QNetworkReply *reply);
    /// The same for a file or resource path.
    [[nodiscard]] static QImage decodeFile(const QString &path, int maxSide);
    /// decodeFile for a logo shipped with the app (":/assets/logos/…"), kept once decoded; the
    /// first one asked for at a size has the others decoded at that size in the background.
    [[nodiscard]] static QImage bundledLogo(const QString &path, int maxSide);
    /// Until the background decodes of shipped logos started so far are done.
    static void waitForBundledPrefetches();
    /// ":/x" for "qrc:/x" and the local path for "file:"; empty for other addresses. Only the
    /// app's own resources are opened: a local path from a station could name a FIFO or a device.
    [[nodiscard]] static QString localPath(const QUrl &url);

Q_SIGNALS:
    void sourceChanged();
    void pixelSizeChanged();
    void appearanceChanged();
    void statusChanged();

protected:
    void componentComplete() override;

private:
    void _load();
    void _cancel();
    void _onReply(QNetworkReply *reply);
    void _setStatus(Status status);

    QUrl _source;
    int _pixelSize = 0;
    qreal _radius = 0;
    qreal _inset = 0;
    QColor _backdrop = Qt::transparent;
    QColor _placeholder = Qt::transparent;
    Status _status = Status::Null;
    QImage _image;
    QPointer<QNetworkReply> _reply;
    /// Tells a decode that finishes after the source changed from the current one.
    quint64 _generation = 0;
};

} // namespace brizolet
