// The desktop's file chooser as the favorites transfer reaches it on Linux: the xdg-desktop-portal
// FileChooser interface, here a fake portal on a private session bus run by the test. Covers what
// the app asks for (title, filter, suggested name), each way a request can end, and the app's own
// dialog taking over where no portal answers.

#include "platform/portal_file_dialogs_linux.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Drives PortalFileDialogs against a fake file chooser on a bus daemon started by this program. A
// call to openFile or saveFile crosses the bus to FakeFileChooser::request, which records it,
// returns a request path and later sends a Response signal there; the dialogs turn that signal
// into the FileChoice the tests check. RecordingDialogs stands behind the dialogs and shows when
// they gave up on the portal. Tasks need a running event loop to end, which finish() provides.
// init resets the recorders before a test, and cleanup takes the portal off the bus after it.
const auto kPortalService = u"org.freedesktop.portal.Desktop"_s;
const auto kPortalPath = u"/org/freedesktop/portal/desktop"_s;

// Travels as the structure (us). The tests expect kind 0 beside the pattern *.json.
struct FilterRule {
    uint kind = 0;
    QString pattern;
};

// Travels as (sa(us)): a display name followed by the list of its rules.
struct Filter {
    QString name;
    QList<FilterRule> rules;
};

// Fields must be read in the order they are written, between beginStructure and endStructure, or
// the argument no longer lines up with its signature.
const QDBusArgument &operator>>(const QDBusArgument &argument, FilterRule &rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

// The tests only read filters, but qDBusRegisterMetaType needs the writing operator as well: it
// finds the D-Bus signature by writing a default value.
QDBusArgument &operator<<(QDBusArgument &argument, const FilterRule &rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, Filter &filter)
{
    argument.beginStructure();
    // QDBusArgument reads the list element by element through the FilterRule operator above, so
    // that one has to be declared first.
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const Filter &filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

/// One request as the portal received it.
struct Call {
    QString method;
    QString parentWindow;
    QString title;
    // Plain values arrive ready to use. Structures and lists of them stay inside as undecoded
    // QDBusArgument values, which open() has to stream out itself.
    QVariantMap options;
    QString sender;
};

/// What the fake portal answers to the next request.
struct Answer {
    /// -1: the request never gets a response.
    int response = 0;
    // Sent as given, also when empty, so a test can answer success without a file.
    QStringList uris;
};

/// A FileDialogs that records that it was asked and gives a fixed choice.
class RecordingDialogs : public FileDialogs {
public:
    // The counters show which of the two dialogs was asked; a test that expects the portal to
    // answer checks that they stay at 0.
    int opens = 0;
    int saves = 0;
    FileChoice choice = FileChoice::chosen(u"/from/the/fallback.json"_s);

    // A copy goes out: GCC moves from a member named in co_return.
    QCoro::Task<FileChoice> openFile(QObject *, QString, QString) override
    {
        ++opens;
        FileChoice given = choice;
        co_return given;
    }
    QCoro::Task<FileChoice> saveFile(QObject *, QString, QString, QByteArray) override
    {
        ++saves;
        FileChoice given = choice;
        co_return given;
    }
};

} // namespace

// Stands outside the anonymous namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(FilterRule)
Q_DECLARE_METATYPE(Filter)

/// The portal's FileChooser: returns the request's handle at once and answers on it shortly after,
/// as xdg-desktop-portal does once the listener has chosen.
class FakeFileChooser : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // Borrowed from the test class, which sets it once the connection exists. It must be set
    // before a request is answered, since the response is sent through it and not as a signal of
    // this object.
    QDBusConnection *bus = nullptr;
    Answer answer;
    QList<Call> calls;
    /// Answer on a path of the portal's own choosing instead of the one the token names.
    bool ignoreToken = false;

public Q_SLOTS:
    // The parameter types fix the D-Bus signature: two strings and a map of variants in, an object
    // path out. Changing one of them would stop the client's call from matching.
    QDBusObjectPath OpenFile(const QString &parentWindow, const QString &title, const QVariantMap &options)
    {
        return request(u"OpenFile"_s, parentWindow, title, options);
    }

    QDBusObjectPath SaveFile(const QString &parentWindow, const QString &title, const QVariantMap &options)
    {
        return request(u"SaveFile"_s, parentWindow, title, options);
    }

private:
    QDBusObjectPath request(
        const QString &method, const QString &parentWindow, const QString &title, const QVariantMap &options)
    {
        // message() holds the call only while the bus is delivering it, so the caller's unique
        // name is taken here and handed to the timer.
        const QString sender = message().service();
        // The call is recorded before the token is made, so with ignoreToken the first request is
        // named portal1.
        calls.append({ method, parentWindow, title, options, sender });
        const QString token
            = ignoreToken ? u"portal%1"_s.arg(calls.size()) : options.value(u"handle_token"_s).toString();
        // The path is built from the caller's name and the token: sender :1.5 with token t gives
        // /org/freedesktop/portal/desktop/request/1_5/t. The colon is dropped and dots become
        // underscores because an object path allows neither.
        const QString path = u"%1/request/%2/%3"_s.arg(kPortalPath, sender.mid(1).replace(u'.', u'_'), token);
        // With a negative response the caller still gets its handle, but nothing follows on it.
        if (answer.response >= 0) {
            // The delay lets the reply with the handle leave first, as a client has to learn the
            // path from it when the token was ignored. The answer is captured by value, so a
            // change made to the member afterwards does not alter a response already under way.
            QTimer::singleShot(20, this, [this, path, sender, answer = answer] {
                // A targeted signal goes to the caller alone and is not broadcast on the bus.
                QDBusMessage response = QDBusMessage::createTargetedSignal(
                    sender, path, u"org.freedesktop.portal.Request"_s, u"Response"_s);
                // The cast matters: the response code is a uint32 on the wire, and an int would
                // give the signal another signature.
                response << uint(answer.response) << QVariantMap { { u"uris"_s, answer.uris } };
                bus->send(response);
            });
        }
        return QDBusObjectPath(path);
    }
};

/// A portal object without the FileChooser interface, as a desktop whose portal has no chooser.
class PortalWithoutChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public Q_SLOTS:
    // Some slot has to exist for the object to offer an interface. The name and path answer here,
    // so a file chooser call fails for want of the interface and not for want of a service.
    QVariantMap ReadAll(const QStringList &) { return {}; }
};

class TestPortalFileDialogs : public QObject {
    Q_OBJECT

private:
    // Holds the bus configuration, the daemon's socket and the files that save() has written.
    QTemporaryDir _dir;
    QProcess _daemon;
    std::unique_ptr<QDBusConnection> _service;
    FakeFileChooser _chooser;
    PortalWithoutChooser _noChooser;
    RecordingDialogs _fallback;

    // The object is registered before the name, so a client that finds the name also finds the
    // object. Slots alone are exported, because the responses are built by hand as messages.
    void startPortal(QObject *object)
    {
        QVERIFY(_service->registerObject(kPortalPath, object, QDBusConnection::ExportAllSlots));
        QVERIFY(_service->registerService(kPortalService));
    }

    /// Runs the task to its end; nothing when it does not end within the limit.
    static std::optional<FileChoice> finish(QCoro::Task<FileChoice> task, int limitMs = 5000)
    {
        // The result is shared with the coroutine. If the wait runs out and the task ends later,
        // it still writes to live memory and not to a stack frame that is gone.
        auto result = std::make_shared<std::optional<FileChoice>>();
        // Both values are passed as parameters because a coroutine keeps copies of its parameters
        // in its own frame. Captures would live in the lambda object instead.
        auto runner = [](QCoro::Task<FileChoice> inner,
                          std::shared_ptr<std::optional<FileChoice>> into) -> QCoro::Task<void> {
            *into = co_await inner;
        };
        // The handle is kept in a local for as long as the wait lasts.
        auto running = runner(std::move(task), result);
        // Whether the wait succeeded is read from the optional, which stays empty on a timeout, so
        // the returned bool is dropped.
        std::ignore = QTest::qWaitFor([&] { return result->has_value(); }, limitMs);
        return *result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // The list types need registering of their own. Elements come before the types built from
        // them, since working out the signature of Filter writes a QList<FilterRule>.
        qDBusRegisterMetaType<FilterRule>();
        qDBusRegisterMetaType<QList<FilterRule>>();
        qDBusRegisterMetaType<Filter>();
        qDBusRegisterMetaType<QList<Filter>>();
        QVERIFY(_dir.isValid());

        // A bus of our own: no service activation, so a missing portal stays missing.
        QFile config(_dir.filePath(u"bus.conf"_s));
        QVERIFY(config.open(QIODevice::WriteOnly));
        const QStringList lines {
            u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""_s,
            u" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"_s,
            u"<busconfig>"_s,
            u"  <type>session</type>"_s,
            u"  <listen>unix:dir=%1</listen>"_s.arg(_dir.path()),
            u"  <auth>EXTERNAL</auth>"_s,
            u"  <policy context=\"default\">"_s,
            u"    <allow send_destination=\"*\" eavesdrop=\"true\"/>"_s,
            u"    <allow eavesdrop=\"true\"/>"_s,
            u"    <allow own=\"*\"/>"_s,
            u"  </policy>"_s,
            u"</busconfig>"_s,
        };
        config.write(lines.join(u'\n').toUtf8());
        // Closing flushes the file before the daemon is told to read it.
        config.close();
        // --nofork keeps the daemon as a child that terminate() can stop, and --print-address
        // reports the socket it picked inside the folder.
        _daemon.start(
            daemon, { u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--print-address"_s });
        QVERIFY(_daemon.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(_daemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
        // Must come before the first sessionBus() call, which opens the shared connection that the
        // tests pass to the dialogs.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        _service
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, u"fake-portal"_s));
        QVERIFY(_service->isConnected());
        // The chooser answers from the same connection that owns the portal name, so responses
        // come from the sender the client called.
        _chooser.bus = _service.get();
    }

    void init()
    {
        _chooser.calls.clear();
        // An empty Answer means response 0 with no files, so a test that wants a choice has to set
        // one.
        _chooser.answer = {};
        _chooser.ignoreToken = false;
        _fallback.opens = 0;
        _fallback.saves = 0;
    }

    void cleanup()
    {
        // Also correct where no portal was started or its name has already gone: there is then
        // nothing to withdraw, and the calls change nothing.
        _service->unregisterService(kPortalService);
        _service->unregisterObject(kPortalPath);
    }

    void cleanupTestCase()
    {
        // The handle is dropped, the named connection closed, and only then is the daemon stopped,
        // so that its client leaves first.
        _service.reset();
        QDBusConnection::disconnectFromBus(u"fake-portal"_s);
        _daemon.terminate();
        _daemon.waitForFinished(5000);
    }

    void open_data()
    {
        QTest::addColumn<int>("response");
        QTest::addColumn<QStringList>("uris");
        QTest::addColumn<bool>("ignoreToken");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        // Response 0 gives chosen only with a local file, 1 gives cancelled, and the remaining
        // rows are expected to give failed with an empty path.
        const auto chosen = int(FileChoice::Status::chosen);
        const auto cancelled = int(FileChoice::Status::cancelled);
        const auto failed = int(FileChoice::Status::failed);
        // %CE%B1 is the UTF-8 form of α, so the URI must be percent-decoded on its way to a path.
        QTest::newRow("chosen") << 0 << QStringList { u"file:///home/a/%CE%B1.json"_s } << false << chosen
                                << u"/home/a/α.json"_s;
        // The response arrives on a path ending in portal1, which the client can know only from
        // the returned handle and not from the token it sent.
        QTest::newRow("answered on the portal's own path")
            << 0 << QStringList { u"file:///tmp/b.json"_s } << true << chosen << u"/tmp/b.json"_s;
        QTest::newRow("cancelled") << 1 << QStringList() << false << cancelled << QString();
        QTest::newRow("ended another way") << 2 << QStringList() << false << failed << QString();
        // The portal reports success here and in the next row, but without a usable local path
        // there is nothing to hand to the caller.
        QTest::newRow("success without a file") << 0 << QStringList() << false << failed << QString();
        QTest::newRow("not a local file")
            << 0 << QStringList { u"https://example.org/c.json"_s } << false << failed << QString();
    }

    void open()
    {
        QFETCH(int, response);
        QFETCH(QStringList, uris);
        QFETCH(bool, ignoreToken);
        QFETCH(int, status);
        QFETCH(QString, path);
        startPortal(&_chooser);
        _chooser.answer = { response, uris };
        _chooser.ignoreToken = ignoreToken;
        PortalFileDialogs dialogs(QDBusConnection::sessionBus(), _fallback);

        // No parent object is given, which is why the parent window is expected to be empty below.
        const std::optional<FileChoice> choice
            = finish(dialogs.openFile(nullptr, u"Εισαγωγή αγαπημένων"_s, u"json"_s));
        QVERIFY2(choice, "the dialog never ended");
        QCOMPARE(int(choice->status), status);
        QCOMPARE(choice->path, path);
        // Holds for the cancelled and failed rows too: once the portal has answered, the app's own
        // dialog must not open as a second one.
        QCOMPARE(_fallback.opens, 0);

        QCOMPARE(_chooser.calls.size(), 1);
        const Call &call = _chooser.calls.constFirst();
        QCOMPARE(call.method, u"OpenFile"_s);
        QCOMPARE(call.title, u"Εισαγωγή αγαπημένων"_s);
        QCOMPARE(call.parentWindow, QString());
        QCOMPARE(call.options.value(u"multiple"_s), QVariant(false));
        QCOMPARE(call.options.value(u"modal"_s), QVariant(true));
        // The token is the last part of the request path, so an empty one would leave the path
        // without a proper ending.
        QVERIFY(!call.options.value(u"handle_token"_s).toString().isEmpty());
        // One filter, of .json files, named in Greek and chosen from the start.
        QList<Filter> filters;
        // The filters arrive as an undecoded argument, so they are streamed through the operators
        // above.
        call.options.value(u"filters"_s).value<QDBusArgument>() >> filters;
        QCOMPARE(filters.size(), 1);
        QCOMPARE(filters.constFirst().name, u"Αρχεία JSON"_s);
        QCOMPARE(filters.constFirst().rules.size(), 1);
        QCOMPARE(filters.constFirst().rules.constFirst().kind, 0u);
        QCOMPARE(filters.constFirst().rules.constFirst().pattern, u"*.json"_s);
        // Unlike filters, this option is a single structure and not a list, so it is read straight
        // into a Filter.
        Filter current;
        call.options.value(u"current_filter"_s).value<QDBusArgument>() >> current;
        QCOMPARE(current.name, u"Αρχεία JSON"_s);
    }

    void save_data()
    {
        QTest::addColumn<int>("response");
        QTest::addColumn<QString>("fileName"); // in the test's folder; empty: no file
        QTest::addColumn<int>("status");
        const auto chosen = int(FileChoice::Status::chosen);
        QTest::newRow("chosen") << 0 << u"αγαπημένα.json"_s << chosen;
        QTest::newRow("cancelled") << 1 << QString() << int(FileChoice::Status::cancelled);
        // The portal answers success, yet the write fails because the folder missing does not
        // exist. The outcome must then be failed and not chosen.
        QTest::newRow("folder that does not exist")
            << 0 << u"missing/boulaki-favorites.json"_s << int(FileChoice::Status::failed);
        QTest::newRow("ended another way") << 2 << QString() << int(FileChoice::Status::failed);
    }

    void save()
    {
        QFETCH(int, response);
        QFETCH(QString, fileName);
        QFETCH(int, status);
        startPortal(&_chooser);
        const QString target = fileName.isEmpty() ? QString() : _dir.filePath(fileName);
        // toString() leaves Greek letters unescaped, so the first row sends a URI with αγαπημένα
        // in it as it stands, where open() sends a percent-encoded one.
        _chooser.answer = { response,
            target.isEmpty() ? QStringList() : QStringList { QUrl::fromLocalFile(target).toString() } };
        PortalFileDialogs dialogs(QDBusConnection::sessionBus(), _fallback);
        const QByteArray bytes = "{\"favorites\": []}\n";

        const std::optional<FileChoice> choice
            = finish(dialogs.saveFile(nullptr, u"Εξαγωγή αγαπημένων"_s, u"boulaki-favorites.json"_s, bytes));
        QVERIFY2(choice, "the dialog never ended");
        QCOMPARE(int(choice->status), status);
        QCOMPARE(_fallback.saves, 0);
        QCOMPARE(_chooser.calls.size(), 1);
        const Call &call = _chooser.calls.constFirst();
        QCOMPARE(call.method, u"SaveFile"_s);
        QCOMPARE(call.title, u"Εξαγωγή αγαπημένων"_s);
        // The suggested name goes into the request only. In the first row the answer names another
        // file, and that is the one expected to be written.
        QCOMPARE(call.options.value(u"current_name"_s).toString(), u"boulaki-favorites.json"_s);
        // Saving offers no file-type filter.
        QVERIFY(!call.options.contains(u"filters"_s));

        if (choice->status == FileChoice::Status::chosen) {
            QCOMPARE(choice->path, target);
            QFile written(target);
            QVERIFY(written.open(QIODevice::ReadOnly));
            // The whole content is compared, so the closing newline counts: the bytes must reach
            // the file unchanged.
            QCOMPARE(written.readAll(), bytes);
        } else {
            QVERIFY(choice->path.isEmpty());
        }
    }

    /// Where no portal runs, or it has no file chooser, the app's own dialog opens instead.
    void fallback_data()
    {
        QTest::addColumn<bool>("portalWithoutChooser");
        QTest::newRow("portal absent") << false;
        QTest::newRow("portal without a file chooser") << true;
    }

    void fallback()
    {
        QFETCH(bool, portalWithoutChooser);
        // In the other row nobody owns the portal name, so the call has no one to answer it.
        if (portalWithoutChooser)
            startPortal(&_noChooser);
        PortalFileDialogs dialogs(QDBusConnection::sessionBus(), _fallback);

        std::optional<FileChoice> choice = finish(dialogs.openFile(nullptr, u"Εισαγωγή"_s, u"json"_s));
        QVERIFY(choice);
        QCOMPARE(choice->status, FileChoice::Status::chosen);
        QCOMPARE(choice->path, u"/from/the/fallback.json"_s);
        QCOMPARE(_fallback.opens, 1);

        // The same dialogs object is used again after it has fallen back once, so the save has to
        // find its own way to the fallback.
        choice = finish(dialogs.saveFile(nullptr, u"Εξαγωγή"_s, u"a.json"_s, "{}"));
        QVERIFY(choice);
        QCOMPARE(choice->status, FileChoice::Status::chosen);
        QCOMPARE(_fallback.saves, 1);
        QVERIFY(_chooser.calls.isEmpty());
    }

    /// A portal that goes away while its dialog is open fails the dialog instead of leaving the
    /// flow waiting for ever.
    void portalLeavesWhileOpen()
    {
        startPortal(&_chooser);
        // The chooser returns a handle and then stays silent, like a dialog the user has left
        // open.
        _chooser.answer = { -1, {} };
        PortalFileDialogs dialogs(QDBusConnection::sessionBus(), _fallback);
        std::optional<FileChoice> choice;
        // The lambda captures by reference and the coroutine reaches those captures through the
        // lambda object, so runner has to stay a named local until the task has ended.
        auto runner = [&]() -> QCoro::Task<void> {
            choice = co_await dialogs.openFile(nullptr, u"Εισαγωγή"_s, u"json"_s);
        };
        auto running = runner();
        QTRY_COMPARE(_chooser.calls.size(), 1);
        // Five times the fake's usual 20 ms delay. The request must still be open afterwards, so
        // the failure below comes from the portal leaving.
        QTest::qWait(100);
        QVERIFY(!choice);
        // Just the name is given up; the connection and the object stay. The client therefore has
        // to notice the loss of the name's owner.
        _service->unregisterService(kPortalService);
        QTRY_VERIFY(choice.has_value());
        QCOMPARE(choice->status, FileChoice::Status::failed);
        // The portal had already taken the request, so its loss counts as a failure and does not
        // open the app's own dialog.
        QCOMPARE(_fallback.opens, 0);
    }
};

// Runs without a GUI application, so no display is needed and no window is opened.
QTEST_GUILESS_MAIN(TestPortalFileDialogs)
#include "tst_portal_file_dialogs.moc"
