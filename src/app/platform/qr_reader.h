#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <optional>

namespace brizolet {

/// What the QR scanner needs of Qt Multimedia and ZXing: decoding images and a camera's frames.
/// It lives in a plugin of its own (brizolet_qr_reader), loaded when the first scan starts, so
/// that neither library nor what they pull in (the sound server's client, codecs) is loaded with
/// the program.
class QrReader {
public:
    virtual ~QrReader() = default;

    /// The text of every QR code found in the image, in the order found; a code whose content
    /// is not text gives an absent value.
    [[nodiscard]] virtual QList<std::optional<QString>> decodeImage(const QImage &image) const = 0;

    /// Reads the frames that `videoSink` (a QVideoSink) receives from now on: each valid frame
    /// that `wanted` accepts is decoded, and the codes found, if any, go to `found`, on the thread
    /// of `context`. Ends when the connection is cut or `context` is destroyed; an invalid
    /// connection when `videoSink` is not a video sink.
    [[nodiscard]] virtual QMetaObject::Connection readFrames(QObject *videoSink, QObject *context,
        std::function<bool()> wanted,
        std::function<void(const QList<std::optional<QString>> &)> found) const = 0;
};

} // namespace brizolet

#define BRIZOLET_QR_READER_IID "app.brizolet.QrReader/1"
Q_DECLARE_INTERFACE(brizolet::QrReader, BRIZOLET_QR_READER_IID)
