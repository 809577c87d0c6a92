#include "platform/quick_file_dialogs.h"

#include <QDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <qcoro/qcorosignal.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

/// Turns a dialog's accepted / rejected signals into one awaitable signal.
class DialogOutcome : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void finished(bool accepted);

public Q_SLOTS:
    void accept() { Q_EMIT finished(true); }
    void reject() { Q_EMIT finished(false); }
};

struct Dialog {
    std::unique_ptr<QObject> object;
    std::unique_ptr<DialogOutcome> outcome;
};

/// A FileDialog in the context's engine, over its window; empty when it cannot be made.
Dialog makeDialog(QQuickItem *context, const QString &title, bool save)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return {};
    QQmlComponent component(engine);
    component.setData("import QtQuick.Dialogs\nFileDialog {}\n", QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    if (!dialog)
        return {};
    dialog->setProperty("title", title);
    dialog->setProperty("fileMode", save ? 2 : 0); // FileDialog.SaveFile / OpenFile
    if (context->window())
        dialog->setProperty("parentWindow", QVariant::fromValue(static_cast<QWindow *>(context->window())));
    auto outcome = std::make_unique<DialogOutcome>();
    QObject::connect(dialog.get(), SIGNAL(accepted()), outcome.get(), SLOT(accept()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), outcome.get(), SLOT(reject()));
    return { std::move(dialog), std::move(outcome) };
}

QCoro::Task<std::optional<QString>> run(Dialog dialog)
{
    QPointer<QObject> guard = dialog.object.get();
    QMetaObject::invokeMethod(dialog.object.get(), "open");
    const std::optional<bool> accepted = co_await qCoro(dialog.outcome.get(), &DialogOutcome::finished);
    if (!guard || !accepted || !*accepted)
        co_return std::nullopt;
    const QUrl url = dialog.object->property("selectedFile").toUrl();
    co_return url.isLocalFile() ? std::optional<QString>(url.toLocalFile())
                                : std::optional<QString>(QString());
}

} // namespace

QCoro::Task<FileChoice> QuickFileDialogs::openFile(QQuickItem *context, QString title, QString extension)
{
    Dialog dialog = makeDialog(context, title, false);
    if (!dialog.object)
        co_return FileChoice::failed();
    dialog.object->setProperty("nameFilters", QStringList { u"JSON (*.%1)"_s.arg(extension) });
    const std::optional<QString> path = co_await run(std::move(dialog));
    if (!path)
        co_return FileChoice::cancelled();
    co_return path->isEmpty() ? FileChoice::failed() : FileChoice::chosen(*path);
}

QCoro::Task<FileChoice> QuickFileDialogs::saveFile(
    QQuickItem *context, QString title, QString suggestedName, QByteArray bytes)
{
    Dialog dialog = makeDialog(context, title, true);
    if (!dialog.object)
        co_return FileChoice::failed();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.object->setProperty("currentFolder", QUrl::fromLocalFile(folder));
    dialog.object->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(suggestedName)));
    const std::optional<QString> path = co_await run(std::move(dialog));
    if (!path)
        co_return FileChoice::cancelled();
    if (path->isEmpty())
        co_return FileChoice::failed();
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        co_return FileChoice::failed();
    co_return FileChoice::chosen(*path);
}

} // namespace brizolet

#include "quick_file_dialogs.moc"
