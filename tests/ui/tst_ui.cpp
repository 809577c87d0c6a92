#include "ui_harness.h"

#include <QQmlEngine>
#include <QtQuickTest>

namespace brizolet::test {

/// Every QML test file gets fresh state objects over a temporary preferences file, a fake audio
/// player and a loopback directory (see UiHarness).
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { UiHarness::prepareApplication(); }
    void qmlEngineAvailable(QQmlEngine *engine) { _harness.attach(engine); }
    void cleanupTestCase() { _harness.detach(); }

private:
    UiHarness _harness;
};

} // namespace brizolet::test

QUICK_TEST_MAIN_WITH_SETUP(ui, brizolet::test::Setup)
#include "tst_ui.moc"
