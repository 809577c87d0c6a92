/*
 * Turns an open or save request into a D-Bus call, waits for the signal that answers it and maps
 * the outcome to a FileChoice. openFile and saveFile build the options and await ask, which
 * listens for the answer through a PortalRequest before it makes the call. Of the outcomes ask
 * returns, just the unavailable one leads to the fallback dialog. Saving also writes the bytes
 * here, because the portal hands back a place and not an open file. The filter types must be
 * registered with QtDBus before a call carries them.
 */
#include "platform/portal_file_dialogs_linux.h"

#include "platform/portal_names_linux.h"
#include "platform/quick_file_dialogs.h"
#include "platform/system_file_dialogs.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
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

const auto kInterface = u"org.freedesktop.portal.FileChooser"_s;
const auto kRequestInterface = u"org.freedesktop.portal.Request"_s;

// The call only starts the dialog and answers at once with its request; the listener's choice
// comes later as a signal, with no time limit.
constexpr int kCallTimeoutMs = 10000;

// The portal's answers in the Response signal.
constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;

} // namespace

/// One pattern of a chooser filter: kind 0 is a glob, 1 a MIME type.
struct PortalFilterRule {
    uint kind = 0;
    QString pattern;
};

/// A named filter of the chooser, (sa(us)) on the bus.
struct PortalFilter {
    QString name;
    QList<PortalFilterRule> rules;
};

// The bus signature (us) is derived from what this writes, so the order and types of the fields
// are part of the protocol.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilterRule &rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

// Registration with QtDBus needs a reader as well as a writer, and it must take the fields in the
// order they were written.
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const PortalFilter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalFilter &filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

} // namespace brizolet

// The macro specialises a Qt template, so it has to stand outside the brizolet namespace.
Q_DECLARE_METATYPE(brizolet::PortalFilterRule)
Q_DECLARE_METATYPE(brizolet::PortalFilter)

namespace brizolet {

namespace {

/// How a portal request ended.
struct PortalAnswer {
    // unavailable means the call got no usable reply, so another dialog may be shown; the other
    // three are how a request ended once the call was accepted.
    enum class Kind { unavailable, chosen, cancelled, failed };
    Kind kind = Kind::unavailable;
    QUrl uri;
};

/// Waits for the Response of one portal request, or for the portal to leave the bus.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    PortalRequest(const QDBusConnection &bus, const QString &path)
        : _bus(bus)
        , _watcher(portal::service, bus, QDBusServiceWatcher::WatchForUnregistration)
    {
        listenAt(path);
        // The listener's choice has no time limit, so without this watch a portal that quits with
        // its dialog open would leave the coroutine in ask waiting forever.
        connect(&_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            finish({ PortalAnswer::Kind::failed, {} });
        });
    }

    ~PortalRequest() override { stopListening(); }

    /// Follows the request at `path` instead (a portal that ignores the handle token).
    void listenAt(const QString &path)
    {
        // The old path is dropped first, so that one request never listens at two paths.
        stopListening();
        _path = path;
        _bus.connect(
            QString(), _path, kRequestInterface, u"Response"_s, this, SLOT(_onResponse(uint, QVariantMap)));
    }

    [[nodiscard]] const std::optional<PortalAnswer> &answer() const { return _answer; }

Q_SIGNALS:
    void answered();

private Q_SLOTS:
    void _onResponse(uint response, const QVariantMap &results)
    {
        if (response == kResponseCancelled) {
            finish({ PortalAnswer::Kind::cancelled, {} });
            return;
        }
        // The addresses may arrive still packed as a QDBusArgument or already as a string list, so
        // both forms are read.
        QStringList uris;
        const QVariant value = results.value(u"uris"_s);
        if (value.metaType() == QMetaType::fromType<QDBusArgument>())
            value.value<QDBusArgument>() >> uris;
        else
            uris = value.toStringList();
        // A success without an address leaves nothing to open and counts as failed, as does every
        // code other than 0 and 1.
        if (response != kResponseSuccess || uris.isEmpty()) {
            finish({ PortalAnswer::Kind::failed, {} });
            return;
        }
        finish({ PortalAnswer::Kind::chosen, QUrl(uris.constFirst()) });
    }

private:
    void stopListening()
    {
        // The path is empty on the first listenAt, when there is nothing to cut. The arguments
        // must match those of the connect call, or the connection stays.
        if (!_path.isEmpty())
            _bus.disconnect(QString(), _path, kRequestInterface, u"Response"_s, this,
                SLOT(_onResponse(uint, QVariantMap)));
    }

    // The first ending wins: when the portal answers and then leaves the bus, the later failure is
    // dropped. The answer is stored before the signal, because the coroutine woken by it reads the
    // answer at once.
    void finish(PortalAnswer answer)
    {
        if (_answer)
            return;
        _answer = std::move(answer);
        Q_EMIT answered();
    }

    QDBusConnection _bus;
    QDBusServiceWatcher _watcher;
    QString _path;
    std::optional<PortalAnswer> _answer;
};

/// The portal's name for the window a dialog belongs to, so the desktop can keep it on top.
QString parentWindowOf(QObject *context)
{
    // A context that is null, not an item or not yet in a window gives an empty name, which the
    // portal takes as a dialog without a parent.
    const auto *item = qobject_cast<QQuickItem *>(context);
    QQuickWindow *window = item ? item->window() : nullptr;
    if (!window || QGuiApplication::platformName() != u"xcb"_s)
        return {};
    // The window id is written in hexadecimal without a 0x prefix: 255 gives "x11:ff".
    return u"x11:%1"_s.arg(window->winId(), 0, 16);
}

// The parameters are taken by value because the coroutine resumes after its caller's statement may
// have ended, when references could be dangling.
QCoro::Task<PortalAnswer> ask(
    QDBusConnection bus, QString method, QString parentWindow, QString title, QVariantMap options)
{
    if (!bus.isConnected())
        co_return PortalAnswer {};
    static unsigned requests = 0;
    // The counter gives each request of this process its own token, so two dialogs open at once
    // cannot receive each other's answer.
    const QString token = u"brizolet%1"_s.arg(++requests);
    options.insert(u"handle_token"_s, token);
    options.insert(u"modal"_s, true);
    // The request's object path is known before the call, so its answer cannot be missed.
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    // With the bus name ":1.42" and the first token, the path ends in "/request/1_42/brizolet1".
    const auto request
        = std::make_unique<PortalRequest>(bus, u"%1/request/%2/%3"_s.arg(portal::objectPath, sender, token));

    QDBusMessage call
        = QDBusMessage::createMethodCall(portal::service, portal::objectPath, kInterface, method);
    call << parentWindow << title << options;
    QDBusPendingCallWatcher pending(bus.asyncCall(call, kCallTimeoutMs));
    if (!pending.isFinished())
        co_await qCoro(&pending, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = pending.reply();
    // No portal, or one without a file chooser: the app's own dialog serves instead.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return PortalAnswer {};
    // A handle equal to the expected path needs no change, and an empty one leaves the listener
    // where it is.
    const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != u"%1/request/%2/%3"_s.arg(portal::objectPath, sender, token))
        request->listenAt(handle);
    // The answer may have come while the reply was awaited; its signal is then already past, and
    // waiting for it would never end.
    if (!request->answer())
        co_await qCoro(request.get(), &PortalRequest::answered);
    co_return *request->answer();
}

} // namespace

PortalFileDialogs::PortalFileDialogs(const QDBusConnection &bus, FileDialogs &fallback)
    : _bus(bus)
    , _fallback(fallback)
{
    // QtDBus cannot send these types inside the options before they are registered. Inner types
    // come first, since the signature of a filter is built from that of its rules.
    qDBusRegisterMetaType<PortalFilterRule>();
    qDBusRegisterMetaType<QList<PortalFilterRule>>();
    qDBusRegisterMetaType<PortalFilter>();
    qDBusRegisterMetaType<QList<PortalFilter>>();
}

// For "json" this gives "Αρχεία JSON"; the glob in openFile keeps the extension's own case.
QString PortalFileDialogs::filterName(const QString &extension)
{
    return u"Αρχεία %1"_s.arg(extension.toUpper());
}

QCoro::Task<FileChoice> PortalFileDialogs::openFile(QObject *context, QString title, QString extension)
{
    // The context may be destroyed while the dialog is open. The guard then becomes null, so the
    // fallback receives null and not a dangling pointer.
    const QPointer<QObject> guard = context;
    PortalFilter filter;
    filter.name = filterName(extension);
    // The extension comes without its dot: "json" gives "*.json".
    filter.rules.append(PortalFilterRule { 0, u"*.%1"_s.arg(extension) });
    QVariantMap options;
    options.insert(u"multiple"_s, false);
    options.insert(u"filters"_s, QVariant::fromValue(QList<PortalFilter>() << filter));
    // The preselected filter has to match one in the list, so the same value goes into both.
    options.insert(u"current_filter"_s, QVariant::fromValue(filter));
    const PortalAnswer answer = co_await ask(_bus, u"OpenFile"_s, parentWindowOf(context), title, options);
    switch (answer.kind) {
    case PortalAnswer::Kind::unavailable:
        co_return co_await _fallback.openFile(guard, title, extension);
    case PortalAnswer::Kind::cancelled:
        co_return FileChoice::cancelled();
    case PortalAnswer::Kind::failed:
        co_return FileChoice::failed();
    case PortalAnswer::Kind::chosen:
        break;
    }
    // FileChoice is given a local path here, which an address with another scheme cannot supply.
    if (!answer.uri.isLocalFile())
        co_return FileChoice::failed();
    co_return FileChoice::chosen(answer.uri.toLocalFile());
}

QCoro::Task<FileChoice> PortalFileDialogs::saveFile(
    QObject *context, QString title, QString suggestedName, QByteArray bytes)
{
    const QPointer<QObject> guard = context;
    QVariantMap options;
    options.insert(u"current_name"_s, suggestedName);
    // The portal expects the folder as bytes closed by a null, not as a string. A missing folder
    // is left out, and the chooser then picks where to start.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        options.insert(u"current_folder"_s, QFile::encodeName(documents) + '\0');
    const PortalAnswer answer = co_await ask(_bus, u"SaveFile"_s, parentWindowOf(context), title, options);
    switch (answer.kind) {
    case PortalAnswer::Kind::unavailable:
        co_return co_await _fallback.saveFile(guard, title, suggestedName, bytes);
    case PortalAnswer::Kind::cancelled:
        co_return FileChoice::cancelled();
    case PortalAnswer::Kind::failed:
        co_return FileChoice::failed();
    case PortalAnswer::Kind::chosen:
        break;
    }
    if (!answer.uri.isLocalFile())
        co_return FileChoice::failed();
    const QString path = answer.uri.toLocalFile();
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves an existing file as it was. The order of the checks matters: commit runs only
    // after every byte was accepted.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        co_return FileChoice::failed();
    co_return FileChoice::chosen(path);
}

namespace {

/// The portal dialogs and their fallback, owned together.
class OwnedDialogs : public QObject {
public:
    explicit OwnedDialogs(QObject *owner)
        : QObject(owner)
    {
        QuickFileDialogs::instance = &fallback;
    }

    // The fallback must be declared before the portal dialogs, which keep a reference to it:
    // members are built in this order and destroyed in reverse.
    QuickFileDialogs fallback { nullptr };
    PortalFileDialogs portal { QDBusConnection::sessionBus(), fallback };
};

} // namespace

// The returned reference lives as long as the owner. Each call builds a new pair and points
// QuickFileDialogs::instance at its fallback.
FileDialogs &systemFileDialogs(QObject *owner)
{
    return (new OwnedDialogs(owner))->portal;
}

} // namespace brizolet

#include "portal_file_dialogs_linux.moc"
