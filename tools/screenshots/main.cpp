// Renders the app's screens to PNG files, light and dark, for the README:
//   render_screens <output folder> [width height]
// It runs the real start-up over a fresh preferences folder on the offscreen platform, then drives
// the screens through their object names.
#include "app_main.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> settle(int ms = 600)
{
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

QObject *find(QQuickView &view, const QString &name)
{
    return view.rootObject()->findChild<QObject *>(name);
}

QCoro::Task<int> render(QQuickView &view, const QString &folder, const QString &size)
{
    co_await brizolet::main(view);
    view.show();
    QObject *root = view.rootObject();
    for (const QString &mode : { u"light"_s, u"dark"_s }) {
        QMetaObject::invokeMethod(root, "setThemeMode", Q_ARG(QVariant, mode));
        co_await settle();
        auto shoot = [&](const QString &screen) {
            view.grabWindow().save(QDir(folder).filePath(u"%1-%2-%3.png"_s.arg(screen, mode, size)));
        };
        shoot(u"home"_s);
        QMetaObject::invokeMethod(root, "showScreen", Q_ARG(QVariant, u"theme"_s));
        co_await settle();
        shoot(u"theme-sheet"_s);
        QMetaObject::invokeMethod(root, "showScreen", Q_ARG(QVariant, u"home"_s));
        QMetaObject::invokeMethod(root, "showScreen", Q_ARG(QVariant, u"sponsor"_s));
        co_await settle();
        shoot(u"sponsor"_s);
        QMetaObject::invokeMethod(root, "showScreen", Q_ARG(QVariant, u"home"_s));
        co_await settle();
    }
    Q_UNUSED(find);
    co_return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString folder = args.value(1, u"."_s);
    const int width = args.value(2, u"460"_s).toInt();
    const int height = args.value(3, u"860"_s).toInt();
    QDir().mkpath(folder);

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    int code = 1;
    auto task = [&]() -> QCoro::Task<void> {
        code = co_await render(view, folder, u"%1x%2"_s.arg(width).arg(height));
        QCoreApplication::quit();
    }();
    QGuiApplication::exec();
    return code;
}
