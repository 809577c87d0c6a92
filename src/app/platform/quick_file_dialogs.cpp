#include "platform/quick_file_dialogs.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>

#include <qcoro/qcorosignal.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

/// Turns the sheet's two endings into one awaitable signal.
class SheetOutcome : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    std::optional<QString> path;
    bool ended = false;

Q_SIGNALS:
    void finished();

public Q_SLOTS:
    void choose(const QString &chosen)
    {
        path = chosen;
        end();
    }
    void dismiss() { end(); }

private:
    void end()
    {
        if (ended)
            return;
        ended = true;
        Q_EMIT finished();
    }
};

/// Opens the sheet over the context's window and waits for it; the chosen path, nothing when
/// dismissed, or an empty path when it could not be shown.
QCoro::Task<std::optional<QString>> runSheet(QQuickItem *context, QVariantMap properties)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        co_return QString();
    QQmlComponent component(engine);
    component.setData("import Brizolet\nFileChooserSheet {}\n", QUrl());
    QObject *sheet = component.beginCreate(qmlContext(context));
    if (!sheet)
        co_return QString();
    // The sheet finds its window's overlay through its parent.
    sheet->setParent(context);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        sheet->setProperty(it.key().toUtf8().constData(), it.value());
    component.completeCreate();

    QPointer<QObject> guard = sheet;
    SheetOutcome outcome;
    QObject::connect(sheet, SIGNAL(chosen(QString)), &outcome, SLOT(choose(QString)));
    QObject::connect(sheet, SIGNAL(dismissed()), &outcome, SLOT(dismiss()));
    // A screen that goes away takes its sheet along: that ends the dialog as a dismissal.
    QObject::connect(sheet, &QObject::destroyed, &outcome, &SheetOutcome::dismiss);
    QMetaObject::invokeMethod(sheet, "open");
    if (!outcome.ended)
        co_await qCoro(&outcome, &SheetOutcome::finished);
    if (guard)
        guard->deleteLater();
    co_return outcome.path;
}

} // namespace

QCoro::Task<FileChoice> QuickFileDialogs::openFile(QQuickItem *context, QString title, QString extension)
{
    QVariantMap properties;
    properties.insert(u"title"_s, title);
    properties.insert(u"saving"_s, false);
    properties.insert(u"extension"_s, extension);
    const std::optional<QString> path = co_await runSheet(context, std::move(properties));
    if (!path)
        co_return FileChoice::cancelled();
    co_return path->isEmpty() ? FileChoice::failed() : FileChoice::chosen(*path);
}

QCoro::Task<FileChoice> QuickFileDialogs::saveFile(
    QQuickItem *context, QString title, QString suggestedName, QByteArray bytes)
{
    QVariantMap properties;
    properties.insert(u"title"_s, title);
    properties.insert(u"saving"_s, true);
    properties.insert(u"suggestedName"_s, suggestedName);
    const std::optional<QString> path = co_await runSheet(context, std::move(properties));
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
