/*
 * Carries favorites out to a JSON file and back in from a file or a scanned QR payload, as
 * coroutines that wait on dialogs and worker threads. Either import ends in an ImportPending,
 * given to the screen through `_offer`; the favorites stay untouched until the sheet calls `add`
 * or `replace` on it. A file's result is complete before the offer, while a scanned code's is
 * offered first and finished when the look-up returns. The screen can close during a wait, so it
 * is held by QPointer and looked at again before a signal names it.
 */
#include "state/favorites_transfer_ui.h"

#include "data/favorites_transfer.h"
#include "util/off_thread.h"

#include <QFile>
#include <QJSEngine>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace brizolet {

const QString FavoritesTransferUi::fileExtension = u"json"_s;
const QString FavoritesTransferUi::suggestedFileName = u"boulaki-favorites.json"_s;
const QString FavoritesTransferUi::notAFavoritesFile = u"Αυτό το αρχείο δεν έχει αγαπημένα του Μπουλακιού"_s;
const QString FavoritesTransferUi::exportFailed = u"Η εξαγωγή δεν έγινε"_s;

ImportPending::ImportPending(FavoritesController &stations, QObject *parent)
    : QObject(parent)
    , _stations(stations)
{ }

QStringList ImportPending::names() const
{
    QStringList names;
    for (const Station &station : stations())
        names.append(station.name());
    return names;
}

// Asks the controller at each call, so the number follows the favorites as they then are;
// `readyChanged` does not announce such a change.
int ImportPending::newCount() const
{
    return int(_stations.newFavorites(stations()).size());
}

void ImportPending::add()
{
    _stations.addFavorites(stations());
}

void ImportPending::replace()
{
    _replaced = _stations.replaceFavorites(stations());
}

void ImportPending::undoReplace()
{
    // Without an earlier `replace` there is nothing to put back. The kept list is not cleared, so
    // a second undo sets the same favorites again.
    if (_replaced)
        _stations.setFavorites(*_replaced);
}

void ImportPending::finish(ImportResult result)
{
    // Both fields are set before the signal: the four properties share it, and whoever hears it
    // reads them at once.
    _result = std::move(result);
    _ready = true;
    Q_EMIT readyChanged();
}

FavoritesTransferUi::FavoritesTransferUi(FavoritesController &stations, FileDialogs &dialogs, QObject *parent)
    : QObject(parent)
    , _stations(stations)
    , _dialogs(dialogs)
{ }

QString FavoritesTransferUi::stationsText(int count)
{
    return count == 1 ? u"1 σταθμός"_s : QString::number(count) + u" σταθμοί"_s;
}

QString FavoritesTransferUi::exportedText(int count)
{
    // The verb changes with the number too: 1 gives "Αποθηκεύτηκε 1 σταθμός", 3 gives
    // "Αποθηκεύτηκαν 3 σταθμοί".
    return count == 1 ? u"Αποθηκεύτηκε 1 σταθμός"_s : u"Αποθηκεύτηκαν "_s + stationsText(count);
}

QString FavoritesTransferUi::missingText(int missing)
{
    if (missing <= 0)
        return {};
    if (missing == 1)
        return u"1 σταθμός δεν βρέθηκε. Έλεγξε τη σύνδεση στο ίντερνετ και ξαναδοκίμασε."_s;
    return QString::number(missing)
        + u" σταθμοί δεν βρέθηκαν. Έλεγξε τη σύνδεση στο ίντερνετ και ξαναδοκίμασε."_s;
}

QString FavoritesTransferUi::favoritesPayload() const
{
    return FavoritesTransfer::encodeQr(_stations.favorites());
}

void FavoritesTransferUi::_offer(const QPointer<QObject> &context, ImportPending *pending)
{
    if (!context) {
        // No screen is left to take the object, and it has no parent that would delete it.
        delete pending;
        return;
    }
    // From here the QML engine's garbage collector may free the object once no script holds it, so
    // C++ code that keeps it longer needs a QPointer.
    QJSEngine::setObjectOwnership(pending, QJSEngine::JavaScriptOwnership);
    Q_EMIT importReady(context, pending);
}

void FavoritesTransferUi::exportFile(QObject *context)
{
    // The task is dropped: a QCoro task starts at once and runs on without its handle.
    _exportFile(context);
}

void FavoritesTransferUi::importFile(QObject *context)
{
    _importFile(context);
}

void FavoritesTransferUi::importQr(QObject *context, const QString &payload)
{
    _importQr(context, payload);
}

QCoro::Task<void> FavoritesTransferUi::_exportFile(QPointer<QObject> context)
{
    // A copy taken before the dialog opens, so the number in the message matches the bytes written
    // even if the favorites change meanwhile.
    const QList<Station> favorites = _stations.favorites();
    const QByteArray bytes = FavoritesTransfer::encodeFile(favorites).toUtf8();
    const FileChoice choice
        = co_await _dialogs.saveFile(context, u"Εξαγωγή αγαπημένων"_s, suggestedFileName, bytes);
    if (choice.status == FileChoice::Status::cancelled || !context)
        co_return;
    Q_EMIT messageReady(context,
        choice.status == FileChoice::Status::chosen ? exportedText(int(favorites.size())) : exportFailed);
}

std::optional<QList<Station>> FavoritesTransferUi::_readFile(const QString &path)
{
    QFile file(path);
    // The size is asked first so that an oversized file is turned away without being read into
    // memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > FavoritesTransfer::maxFileBytes)
        return std::nullopt;
    // One byte past the limit tells a file that grew since its size was read.
    const QByteArray bytes = file.read(FavoritesTransfer::maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > FavoritesTransfer::maxFileBytes)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // Invalid UTF-8 would otherwise come through as replacement characters in the text.
    if (utf8.hasError())
        return std::nullopt;
    return FavoritesTransfer::decodeFile(text);
}

QCoro::Task<void> FavoritesTransferUi::_importFile(QPointer<QObject> context)
{
    const FileChoice choice = co_await _dialogs.openFile(context, u"Εισαγωγή αγαπημένων"_s, fileExtension);
    if (choice.status == FileChoice::Status::cancelled)
        co_return;
    const QPointer<FavoritesTransferUi> self(this);
    // Stays absent when the dialog itself failed, which then gives the same message as a file that
    // does not decode.
    std::optional<QList<Station>> stations;
    if (choice.status == FileChoice::Status::chosen) {
        // A file at the size limit takes longer than a frame to read.
        // Named, not a temporary in the co_await: GCC 12 destroys such a lambda's captures twice.
        const QString path = choice.path;
        auto read = [path] { return _readFile(path); };
        auto reading = offThread(std::move(read));
        stations = co_await std::move(reading);
    }
    if (!self || !context)
        co_return;
    if (!stations) {
        Q_EMIT messageReady(context, notAFavoritesFile);
        co_return;
    }
    auto *pending = new ImportPending(_stations);
    // Finished before the offer, so the sheet finds it ready. The file gives whole stations rather
    // than references to look up, hence 0 missing.
    pending->finish(ImportResult(0, _stations.latest(*stations)));
    _offer(context, pending);
}

QCoro::Task<void> FavoritesTransferUi::_importQr(QPointer<QObject> context, QString payload)
{
    const QPointer<FavoritesTransferUi> self(this);
    // The scan screen has just decoded the same payload: this finds its result.
    auto decode = [payload = std::move(payload)] { return FavoritesTransfer::decodeQr(payload); };
    auto decoding = offThread(std::move(decode));
    std::optional<QList<QrRef>> references = co_await std::move(decoding);
    if (!self || !references || !context)
        co_return;
    // Guarded because the sheet owns the object after the offer: if it is collected during the
    // look-up, the result is dropped.
    QPointer<ImportPending> pending = new ImportPending(_stations);
    _offer(context, pending);
    ImportResult result = co_await _stations.resolveQr(std::move(*references));
    if (pending)
        pending->finish(std::move(result));
}

} // namespace brizolet
