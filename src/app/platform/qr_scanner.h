#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace brizolet {

/// Reads QR codes from a camera's frames and accepts the first one that is a favorites payload
/// of this application. Foreign codes only raise `wrongCode`; the camera keeps running. The
/// decoding itself is the QR reader plugin's (qr_reader.h), loaded on first use.
class QrScanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// The preview's QVideoSink, whose frames are read (an object, so that QML tools need not
    /// know the multimedia types).
    Q_PROPERTY(QObject *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(bool handled READ handled NOTIFY handledChanged)
    Q_PROPERTY(bool wrongCode READ wrongCode NOTIFY wrongCodeChanged)

public:
    /// Frames closer together than this are skipped: decoding runs on the GUI thread.
    static constexpr int decodeIntervalMs = 150;

    explicit QrScanner(QObject *parent = nullptr);

    [[nodiscard]] QObject *videoSink() const { return _sink; }
    void setVideoSink(QObject *sink);
    [[nodiscard]] bool handled() const { return _handled; }
    [[nodiscard]] bool wrongCode() const { return _wrongCode; }

    /// The text of every QR code found in the image, in the order found; a code whose content
    /// is not text gives an absent value. Nothing when the QR reader plugin cannot be loaded.
    [[nodiscard]] static QList<std::optional<QString>> decodeImage(const QImage &image);

    /// For QML and tests: a batch of texts.
    Q_INVOKABLE void detect(const QStringList &texts);

Q_SIGNALS:
    void videoSinkChanged();
    void handledChanged();
    void wrongCodeChanged();
    /// A payload was accepted; the screen closes with it.
    void accepted(const QString &payload);

private:
    /// One batch of detected codes: the first payload of this application is accepted (once per
    /// scanner); codes that are not one set `wrongCode`.
    void _onDetect(const QList<std::optional<QString>> &batch);
    /// Whether the frame that has just arrived is to be decoded: none once a payload was
    /// accepted, and one every `decodeIntervalMs` at most.
    bool _takeFrame();

    QPointer<QObject> _sink;
    QMetaObject::Connection _frames;
    QElapsedTimer _sinceDecode;
    bool _handled = false;
    bool _wrongCode = false;
};

} // namespace brizolet
