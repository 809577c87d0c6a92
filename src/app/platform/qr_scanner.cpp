#include "platform/qr_scanner.h"

#include "data/favorites_transfer.h"
#include "platform/qr_reader.h"
#include "util/library_folder.h"

#include <QPluginLoader>
#include <QtDebug>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// The plugin is installed beside the application library (Windows: beside the program, where
// the library is too), and built there in the build tree.
QString readerPath()
{
    const QString folder = libraryFolder();
    if (folder.isEmpty())
        return {};
    return folder + u'/' + QStringLiteral(BRIZOLET_QR_READER_FILE);
}

// Loaded once, on first use, and kept for the rest of the run.
const QrReader *reader()
{
    static const QrReader *const loaded = []() -> const QrReader * {
        QPluginLoader loader(readerPath());
        auto *plugin = qobject_cast<QrReader *>(loader.instance());
        if (!plugin)
            qWarning("The QR reader plugin could not be loaded: %s", qUtf8Printable(loader.errorString()));
        return plugin;
    }();
    return loaded;
}

} // namespace

QrScanner::QrScanner(QObject *parent)
    : QObject(parent)
{ }

void QrScanner::setVideoSink(QObject *object)
{
    // Anything but a video sink counts as none, as before the sink's class was known here.
    QObject *sink = object && object->inherits("QVideoSink") ? object : nullptr;
    if (_sink == sink)
        return;
    disconnect(_frames);
    _frames = {};
    _sink = sink;
    if (sink) {
        if (const QrReader *frames = reader()) {
            _frames = frames->readFrames(
                sink, this, [this] { return _takeFrame(); },
                [this](const QList<std::optional<QString>> &batch) { _onDetect(batch); });
        }
    }
    Q_EMIT videoSinkChanged();
}

QList<std::optional<QString>> QrScanner::decodeImage(const QImage &image)
{
    if (image.isNull())
        return {};
    const QrReader *images = reader();
    return images ? images->decodeImage(image) : QList<std::optional<QString>> {};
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

bool QrScanner::_takeFrame()
{
    if (_handled)
        return false;
    if (_sinceDecode.isValid() && _sinceDecode.elapsed() < decodeIntervalMs)
        return false;
    _sinceDecode.start();
    return true;
}

} // namespace brizolet
