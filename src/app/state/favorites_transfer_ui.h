#pragma once

#include "models/import_result.h"
#include "models/station.h"
#include "platform/file_dialogs.h"
#include "state/favorites_controller.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration>

#include <qcoro/qcorotask.h>

namespace brizolet {

/// An import result that may still be on its way (the directory look-up of a scanned code), and
/// the two ways of taking it into the favorites. The import sheet shows a progress ring until
/// `ready`.
class ImportPending : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by FavoritesTransferUi")
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(int missing READ missing NOTIFY readyChanged)
    Q_PROPERTY(int count READ count NOTIFY readyChanged)
    Q_PROPERTY(QStringList names READ names NOTIFY readyChanged)

public:
    /// The controller is not owned and must outlive this object.
    explicit ImportPending(FavoritesController &stations, QObject *parent = nullptr);

    [[nodiscard]] bool ready() const { return _ready; }
    [[nodiscard]] int missing() const { return _result.missing(); }
    [[nodiscard]] const QList<Station> &stations() const { return _result.stations(); }
    [[nodiscard]] int count() const { return int(_result.stations().size()); }
    [[nodiscard]] QStringList names() const;
    void finish(ImportResult result);

    /// How many of the stations match no favorite and no earlier station of the result.
    [[nodiscard]] Q_INVOKABLE int newCount() const;
    /// Appends the new stations to the favorites.
    Q_INVOKABLE void add();
    /// Makes the stations the favorites, keeping the previous ones for `undoReplace`.
    Q_INVOKABLE void replace();
    Q_INVOKABLE void undoReplace();

Q_SIGNALS:
    void readyChanged();

private:
    FavoritesController &_stations;
    bool _ready = false;
    ImportResult _result;
    std::optional<QList<Station>> _replaced;
};

/// The favorites transfer flows: export to a file, import from a file or a scanned QR payload.
/// Each operation takes the calling screen's context (TransferHost in QML), which the file
/// dialogs open over and which the flow's outcome names: `messageReady` for its snack bar and
/// `importReady` for its import sheet. A flow whose context has gone away by then ends quietly.
class FavoritesTransferUi : public QObject {
    Q_OBJECT

public:
    static const QString fileExtension;
    static const QString suggestedFileName;
    static const QString notAFavoritesFile;
    static const QString exportFailed;

    /// Neither collaborator is owned; both must outlive this object.
    FavoritesTransferUi(FavoritesController &stations, FileDialogs &dialogs, QObject *parent = nullptr);

    Q_INVOKABLE void exportFile(QObject *context);
    Q_INVOKABLE void importFile(QObject *context);
    /// What the scan screen hands back: resolves the payload's references and asks for the
    /// import sheet at once, which waits for them.
    Q_INVOKABLE void importQr(QObject *context, const QString &payload);

    /// The QR payload of the current favorites.
    [[nodiscard]] Q_INVOKABLE QString favoritesPayload() const;

    /// "1 σταθμός", else the count and " σταθμοί".
    [[nodiscard]] Q_INVOKABLE static QString stationsText(int count);
    /// The confirmation after an export of `count` favorites.
    [[nodiscard]] Q_INVOKABLE static QString exportedText(int count);
    /// The import sheet's line on references that found no station; empty for 0.
    [[nodiscard]] Q_INVOKABLE static QString missingText(int missing);

    /// The coroutines behind the operations, for callers that wait for them.
    QCoro::Task<void> _exportFile(QPointer<QObject> context);
    QCoro::Task<void> _importFile(QPointer<QObject> context);
    QCoro::Task<void> _importQr(QPointer<QObject> context, QString payload);

    /// The favorites of the file at `path`; absent when it cannot be read or is not a favorites
    /// file. Safe on any thread.
    [[nodiscard]] static std::optional<QList<Station>> _readFile(const QString &path);

Q_SIGNALS:
    /// A line for the snack bar of the screen `context`.
    void messageReady(QObject *context, const QString &text);
    /// The import sheet of the screen `context` opens for `pending`, which it then owns (it goes
    /// with the sheet's last JavaScript reference).
    void importReady(QObject *context, brizolet::ImportPending *pending);

private:
    void _offer(const QPointer<QObject> &context, ImportPending *pending);

    FavoritesController &_stations;
    FileDialogs &_dialogs;
};

} // namespace brizolet
