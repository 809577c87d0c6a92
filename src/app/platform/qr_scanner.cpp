#include "platform/qr_scanner.h"

#include "data/favorites_transfer.h"

#include <QVideoFrame>

// Result::text() as UTF-8 rather than a wide string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace brizolet {

QrScanner::QrScanner(QObject *parent)
    : QObject(parent)
{ }

void QrScanner::setVideoSink(QObject *object)
{
    auto *sink = qobject_cast<QVideoSink *>(object);
    if (_sink == sink)
        return;
    disconnect(_frames);
    _sink = sink;
    if (sink)
        _frames = connect(sink, &QVideoSink::videoFrameChanged, this, &QrScanner::_onFrame);
    Q_EMIT videoSinkChanged();
}

QList<std::optional<QString>> QrScanner::decodeImage(const QImage &image)
{
    QList<std::optional<QString>> texts;
    if (image.isNull())
        return texts;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const std::string utf8 = result.text();
        if (utf8.empty())
            texts.append(std::nullopt);
        else
            texts.append(QString::fromStdString(utf8));
    }
    return texts;
}

void QrScanner::_onDetect(const QList<std::optional<QString>> &batch)
{
    if (_handled)
        return;
    for (const std::optional<QString> &text : batch) {
        if (!text)
            continue;
        if (FavoritesTransfer::decodeQr(*text)) {
            _handled = true;
            Q_EMIT handledChanged();
            Q_EMIT accepted(*text);
            return;
        }
        if (!_wrongCode) {
            _wrongCode = true;
            Q_EMIT wrongCodeChanged();
        }
    }
}

void QrScanner::detect(const QStringList &texts)
{
    QList<std::optional<QString>> batch;
    for (const QString &text : texts)
        batch.append(text.isNull() ? std::nullopt : std::optional<QString>(text));
    _onDetect(batch);
}

void QrScanner::_onFrame(const QVideoFrame &frame)
{
    if (_handled || !frame.isValid())
        return;
    if (_sinceDecode.isValid() && _sinceDecode.elapsed() < decodeIntervalMs)
        return;
    _sinceDecode.start();
    const QList<std::optional<QString>> batch = decodeImage(frame.toImage());
    if (!batch.isEmpty())
        _onDetect(batch);
}

} // namespace brizolet
