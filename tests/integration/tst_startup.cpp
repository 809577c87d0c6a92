#include "app_main.h"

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
