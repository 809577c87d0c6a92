// The QR reader plugin: ZXing over Qt Multimedia's frames (see qr_reader.h).

#include "platform/qr_reader.h"

#include <QVideoFrame>
#include <QVideoSink>

// Result::text() as UTF-8 rather than a wide string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace brizolet {

// Camera frames take the same path as still images: readFrames turns each accepted frame into a
// QImage and passes it to decodeImage, which keeps no state between calls.
class ZxingQrReader : public QObject, public QrReader {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BRIZOLET_QR_READER_IID)
    Q_INTERFACES(brizolet::QrReader)

public:
    [[nodiscard]] QList<std::optional<QString>> decodeImage(const QImage &image) const override
    {
        QList<std::optional<QString>> texts;
        if (image.isNull())
            return texts;
        // The view only points at the pixels, so this image must outlive it. Rows are padded to
        // four bytes, which is why the row length is passed too: a width of 101 has rows of 104
        // bytes.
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
            // A code without text still takes a place in the list, so callers can tell it from
            // finding no code.
            if (utf8.empty())
                texts.append(std::nullopt);
            else
                texts.append(QString::fromStdString(utf8));
        }
        return texts;
    }

    [[nodiscard]] QMetaObject::Connection readFrames(QObject *videoSink, QObject *context,
        std::function<bool()> wanted,
        std::function<void(const QList<std::optional<QString>> &)> found) const override
    {
        auto *sink = qobject_cast<QVideoSink *>(videoSink);
        if (!sink)
            return {};
        // The lambda uses this reader, which must therefore outlive the connection.
        return connect(sink, &QVideoSink::videoFrameChanged, context,
            [this, wanted = std::move(wanted), found = std::move(found)](const QVideoFrame &frame) {
                // Asked before the conversion, so that unwanted frames cost neither a copy nor a
                // decode.
                if (!frame.isValid() || !wanted())
                    return;
                const QList<std::optional<QString>> batch = decodeImage(frame.toImage());
                if (!batch.isEmpty())
                    found(batch);
            });
    }
};

} // namespace brizolet

#include "qr_reader_plugin.moc"
