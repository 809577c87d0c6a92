#include "platform/quick_file_dialogs.h"

#include <QJSEngine>
#include <QPointer>
#include <QSaveFile>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace brizolet {

void FileChooserRequest::choose(const QString &path)
{
    _end(path);
}

void FileChooserRequest::dismiss()
{
    _end(std::nullopt);
}

void FileChooserRequest::_end(std::optional<QString> path)
{
    if (_ended)
        return;
    _ended = true;
    _path = std::move(path);
    Q_EMIT finished();
}

QuickFileDialogs::QuickFileDialogs(QObject *parent)
    : QObject(parent)
{ }

QuickFileDialogs *QuickFileDialogs::create(QQmlEngine *, QJSEngine *)
{
    if (!instance)
        return new QuickFileDialogs(nullptr); // the engine owns it
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

namespace {

/// Turns the request's end, or its going away with its screen, into one signal, sent from the
/// event loop so that the waiting flow never resumes inside a destructor.
class RequestWaiter : public QObject {
    Q_OBJECT

public:
    explicit RequestWaiter(FileChooserRequest *request)
    {
        connect(request, &FileChooserRequest::finished, this, &RequestWaiter::_end);
        connect(request, &QObject::destroyed, this, &RequestWaiter::_end);
    }

Q_SIGNALS:
    void ended();

private:
    void _end()
    {
        if (_ending)
            return;
        _ending = true;
        QMetaObject::invokeMethod(this, &RequestWaiter::ended, Qt::QueuedConnection);
    }

    bool _ending = false;
};

} // namespace

/// Shows the request over the screen `context` and waits for it; the chosen path, nothing when
/// dismissed, or an empty path when it could not be shown.
QCoro::Task<std::optional<QString>> QuickFileDialogs::_ask(QObject *context, FileChooserRequest *request)
{
    if (!context) {
        delete request;
        co_return QString();
    }
    // Owned by the screen: a screen that goes away takes the request along, which ends it as a
    // dismissal.
    request->setParent(context);
    QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership);
    const QPointer<FileChooserRequest> guard = request;
    RequestWaiter waiter(request);
    Q_EMIT requested(context, request);
    co_await qCoro(&waiter, &RequestWaiter::ended);
    if (!guard)
        co_return std::nullopt;
    const std::optional<QString> path = guard->path();
    guard->deleteLater();
    co_return path;
}

QCoro::Task<FileChoice> QuickFileDialogs::openFile(QObject *context, QString title, QString extension)
{
    auto *request = new FileChooserRequest;
    request->title = title;
    request->extension = extension;
    const std::optional<QString> path = co_await _ask(context, request);
    if (!path)
        co_return FileChoice::cancelled();
    co_return path->isEmpty() ? FileChoice::failed() : FileChoice::chosen(*path);
}

QCoro::Task<FileChoice> QuickFileDialogs::saveFile(
    QObject *context, QString title, QString suggestedName, QByteArray bytes)
{
    auto *request = new FileChooserRequest;
    request->title = title;
    request->saving = true;
    request->suggestedName = suggestedName;
    const std::optional<QString> path = co_await _ask(context, request);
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
