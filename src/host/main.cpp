#include "app_main.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

using namespace Qt::StringLiterals;

namespace {

void exitLater(int code)
{
    // exit() before the event loop runs would be lost.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

QCoro::Task<void> start(QQuickView &view)
{
    try {
        co_await brizolet::main(view);
    } catch (...) {
        exitLater(1);
        co_return;
    }
    view.show();
    view.requestActivate();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(u"Brizolet"_s);
    QGuiApplication::setApplicationName(u"brizolet"_s);
    QGuiApplication::setApplicationDisplayName(u"Μπουλάκι"_s);

    QQuickView view;
    view.setTitle(u"Μπουλάκι"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(200, 60, 460, 860);
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit);

    auto task = start(view);
    return QGuiApplication::exec();
}
