#include "app_main.h"
#include "state/startup_stage.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

class TestStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstRunShowsTheRootElement()
    {
        QQuickView view;
        QCoro::waitFor(brizolet::main(view));
        QCOMPARE(view.status(), QQuickView::Ready);
        QVERIFY(view.rootObject());
        QVERIFY(QByteArray(view.rootObject()->metaObject()->className()).startsWith("BrizoletApp_QMLTYPE"));
    }

    // What waits for the first frame starts after the swap has returned to the event loop, which
    // hands the frame to the window system; started inside the swap, it held the picture back.
    void heldBackWorkWaitsUntilTheSwapIsOver()
    {
        QQuickWindow window;
        window.resize(120, 80);
        brizolet::StartupStage stage(nullptr);
        stage.waitForFirstFrame(&window);
        QVERIFY(!stage.buildHidden());
        bool swapped = false;
        bool releasedInSwap = false;
        // Connected after the stage: runs after it within the same swap.
        connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
            if (!swapped)
                releasedInSwap = stage.firstFrameWasShown();
            swapped = true;
        });
        window.show();
        QTRY_VERIFY(swapped);
        QVERIFY(!releasedInSwap);
        QTRY_VERIFY(stage.firstFrameWasShown());
        QVERIFY(stage.buildHidden());
    }
};

int main(int argc, char *argv[])
{
    // A fresh preferences folder, as on a first run.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
