// The app's own file dialog: a request goes to the screen it names, whose sheet answers it.

#include "platform/quick_file_dialogs.h"
#include "ui_harness.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace brizolet;

namespace {

// Keeps a dialog's outcome once the flow waiting for it ends.
QCoro::Task<void> keep(QCoro::Task<FileChoice> dialog, std::shared_ptr<std::optional<FileChoice>> outcome)
{
    *outcome = co_await std::move(dialog);
}

} // namespace

// Each test gets a new window holding two hosts, while the one `_dialogs` object serves them all.
// A test starts a request through keep(), waits for the named host's sheet, drives that sheet by
// property and method name, then waits for the shared outcome to be filled.
class TestAppFileDialogs : public QObject {
    Q_OBJECT

    QuickFileDialogs _dialogs { nullptr };
    test::UiHarness _harness;
    std::unique_ptr<QQuickView> _view;

    // Looks the item up by objectName on each call, because init() builds a new view for every
    // test. Needs a loaded root object; an unknown name gives null.
    [[nodiscard]] QQuickItem *host(const char *name) const
    {
        return _view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    // Null means either no such host or no sheet open on it, so waiting for non-null covers both.
    [[nodiscard]] static QObject *sheetOf(QQuickItem *host)
    {
        return host ? host->property("sheet").value<QObject *>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { test::UiHarness::prepareApplication(); }
    void init()
    {
        // Set before setSource creates the hosts and cleared in cleanup() only after the view is
        // gone, so no host lives while the pointer is null.
        QuickFileDialogs::instance = &_dialogs;
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(u":/"_s);
        // The sheet reads the theme and the player like every screen.
        _harness.attach(_view->engine());
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->resize(460, 860);
        // The %0A escapes are line breaks that keep the two imports on separate lines. Each host
        // names itself as its screen, which is why the tests can pass a host as the screen of a
        // request.
        _view->setSource(QUrl(u"data:text/plain,import QtQuick%0Aimport Brizolet%0A"
                              "Item { FileChooserHost { id: a; objectName: 'first'; screen: a }"
                              " FileChooserHost { id: b; objectName: 'second'; screen: b } }"_s));
        QVERIFY2(_view->status() == QQuickView::Ready, qPrintable(_view->errors().value(0).toString()));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
    }
    void cleanup()
    {
        // The view goes first: it owns the engine the harness was attached to, and its items may
        // still use both the harness and the dialogs while being destroyed.
        _view.reset();
        _harness.detach();
        QuickFileDialogs::instance = nullptr;
    }

    void openShowsTheSheetOfTheScreenThatAsked()
    {
        auto outcome = std::make_shared<std::optional<FileChoice>>();
        // The returned task is dropped, yet the coroutine runs on. Its frame holds its own
        // reference to the outcome, so a late answer never writes to a dead local.
        keep(_dialogs.openFile(host("second"), u"Εισαγωγή αγαπημένων"_s, u"json"_s), outcome);
        QTRY_VERIFY(sheetOf(host("second")));
        QVERIFY(!sheetOf(host("first")));
        QObject *sheet = sheetOf(host("second"));
        QCOMPARE(sheet->property("title").toString(), u"Εισαγωγή αγαπημένων"_s);
        QCOMPARE(sheet->property("saving").toBool(), false);
        QCOMPARE(sheet->property("extension").toString(), u"json"_s);

        // Stands in for picking a file in the list. The path need not exist, since opening only
        // reports the choice and reads nothing here.
        sheet->setProperty("selectedPath", u"/somewhere/favorites.json"_s);
        QMetaObject::invokeMethod(sheet, "accept");
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE((*outcome)->status, FileChoice::Status::chosen);
        QCOMPARE((*outcome)->path, u"/somewhere/favorites.json"_s);
        QTRY_VERIFY(!sheetOf(host("second")));
    }

    void saveWritesTheChosenFile()
    {
        QTemporaryDir folder;
        auto outcome = std::make_shared<std::optional<FileChoice>>();
        keep(_dialogs.saveFile(host("first"), u"Εξαγωγή"_s, u"boulaki-favorites.json"_s, "{\"a\":1}"),
            outcome);
        QTRY_VERIFY(sheetOf(host("first")));
        QObject *sheet = sheetOf(host("first"));
        QCOMPARE(sheet->property("saving").toBool(), true);
        QCOMPARE(sheet->property("suggestedName").toString(), u"boulaki-favorites.json"_s);
        // Set before accepting so that the file lands in the temporary folder; the expected path
        // is this folder plus the suggested name.
        sheet->setProperty("folder", folder.path());
        QMetaObject::invokeMethod(sheet, "accept");
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE((*outcome)->status, FileChoice::Status::chosen);
        QCOMPARE((*outcome)->path, folder.filePath(u"boulaki-favorites.json"_s));
        QFile file((*outcome)->path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{\"a\":1}"));
    }

    // A file of that name is there already: the first press says so, the second one replaces it;
    // another name, or another folder, starts over.
    void saveAsksBeforeReplacing()
    {
        QTemporaryDir folder;
        QTemporaryDir otherFolder;
        const QString existing = folder.filePath(u"boulaki-favorites.json"_s);
        {
            // The inner block closes the file, so "older" is on disk before the dialog looks for
            // it.
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("older");
        }
        auto outcome = std::make_shared<std::optional<FileChoice>>();
        keep(_dialogs.saveFile(host("first"), u"Εξαγωγή"_s, u"boulaki-favorites.json"_s, "newer"), outcome);
        QTRY_VERIFY(sheetOf(host("first")));
        QObject *sheet = sheetOf(host("first"));
        auto *note = sheet->findChild<QQuickItem *>(u"fileChooserReplaceNote"_s);
        auto *accept = sheet->findChild<QQuickItem *>(u"fileChooserAccept"_s);
        auto *name = sheet->findChild<QQuickItem *>(u"fileChooserName"_s);
        QVERIFY(note && accept && name);
        sheet->setProperty("folder", folder.path());

        // The note is checked without waiting, so the sheet has to react within the accept call
        // itself.
        QMetaObject::invokeMethod(sheet, "accept");
        QVERIFY(note->isVisible());
        QCOMPARE(accept->property("text").toString(), u"Αντικατάσταση"_s);
        // Runs the event loop for a moment, giving an outcome sent too early time to arrive before
        // the check that there is none.
        QTest::qWait(50);
        QVERIFY(!outcome->has_value());

        name->setProperty("text", u"άλλο.json"_s);
        QVERIFY(!note->isVisible());
        QCOMPARE(accept->property("text").toString(), u"Αποθήκευση"_s);
        // Going back to the first name does not bring the earlier warning back: the next accept
        // has to warn again instead of writing.
        name->setProperty("text", u"boulaki-favorites.json"_s);
        QMetaObject::invokeMethod(sheet, "accept");
        QVERIFY(note->isVisible());
        sheet->setProperty("folder", otherFolder.path());
        QVERIFY(!note->isVisible());
        sheet->setProperty("folder", folder.path());

        // The folder changed and changed back, so the count starts again: this press warns and the
        // next one writes.
        QMetaObject::invokeMethod(sheet, "accept");
        QMetaObject::invokeMethod(sheet, "accept");
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE((*outcome)->status, FileChoice::Status::chosen);
        QCOMPARE((*outcome)->path, existing);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Both texts are five bytes long, so only the content shows that the file was replaced.
        QCOMPARE(file.readAll(), QByteArray("newer"));
    }

    void closingTheSheetCancels()
    {
        auto outcome = std::make_shared<std::optional<FileChoice>>();
        keep(_dialogs.openFile(host("first"), u"t"_s, u"json"_s), outcome);
        QTRY_VERIFY(sheetOf(host("first")));
        QMetaObject::invokeMethod(sheetOf(host("first")), "close");
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE((*outcome)->status, FileChoice::Status::cancelled);
    }

    void screenGoingAwayCancels()
    {
        auto outcome = std::make_shared<std::optional<FileChoice>>();
        keep(_dialogs.openFile(host("first"), u"t"_s, u"json"_s), outcome);
        QTRY_VERIFY(sheetOf(host("first")));
        // Destroys the host at once with its request still pending. The waiting coroutine must
        // still finish, or the outcome would stay empty until the timeout.
        delete host("first");
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE((*outcome)->status, FileChoice::Status::cancelled);
    }

    void noScreenFails()
    {
        auto outcome = std::make_shared<std::optional<FileChoice>>();
        // With no screen there is nowhere to show a sheet, and the result is failed, kept distinct
        // from the cancelled a user causes by closing one.
        keep(_dialogs.openFile(nullptr, u"t"_s, u"json"_s), outcome);
        QTRY_VERIFY(outcome->has_value());
        QCOMPARE((*outcome)->status, FileChoice::Status::failed);
    }
};

QTEST_MAIN(TestAppFileDialogs)
#include "tst_app_file_dialogs.moc"
