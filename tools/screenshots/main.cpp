// Renders the app's screens to PNG files, light and dark, for the README:
//   render_screens <output folder> [width height] [scene name]
// Every QML file in scenes/ is one scene: its root item lists `shots` and prepares each one in
// `prepare(shot)`, which may return how many milliseconds to let it settle (600 otherwise). Each
// scene runs over fresh state objects (a temporary preferences file, a fake audio player on a
// virtual clock, a loopback directory) on the offscreen platform. Files are named
// <shot>-<light|dark>-<width>x<height>.png.
#include "state/theme_controller.h"
#include "ui_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using brizolet::test::UiHarness;

// A one-shot utility: what Qt's image cache still holds at exit is not worth a leak report.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

QCoro::Task<void> settle(int ms)
{
    QTimer timer;
    timer.start(ms);
    co_await timer;
}

struct Target {
    QString folder;
    int width;
    int height;
};

QCoro::Task<bool> renderScene(const QString &file, const Target &target)
{
    UiHarness harness;
    QQuickView view;
    harness.attach(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(target.width, target.height);
    view.setSource(QUrl::fromLocalFile(file));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        co_return false;
    }
    view.show();
    QQuickItem *root = view.rootObject();
    const QStringList shots = root->property("shots").toStringList();
    const QString size = u"%1x%2"_s.arg(target.width).arg(target.height);
    for (const QString &mode : { u"light"_s, u"dark"_s }) {
        brizolet::ThemeControllerForeign::controller->setMode(
            mode == u"dark"_s ? brizolet::ThemeMode::dark : brizolet::ThemeMode::light);
        for (const QString &shot : shots) {
            QVariant wait;
            QMetaObject::invokeMethod(root, "prepare", Q_RETURN_ARG(QVariant, wait), Q_ARG(QVariant, shot));
            co_await settle(wait.isValid() && !wait.isNull() ? wait.toInt() : 600);
            const QString path = QDir(target.folder).filePath(u"%1-%2-%3.png"_s.arg(shot, mode, size));
            if (!view.grabWindow().save(path))
                co_return false;
            std::printf("%s\n", qPrintable(path));
        }
    }
    co_return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    UiHarness::prepareApplication();
    const QStringList args = app.arguments();
    const Target target {
        .folder = args.value(1, u"."_s),
        .width = args.value(2, u"460"_s).toInt(),
        .height = args.value(3, u"860"_s).toInt(),
    };
    const QString only = args.value(4);
    QDir().mkpath(target.folder);

    const QDir scenes(QStringLiteral(BRIZOLET_SOURCE_DIR "/tools/screenshots/scenes"));
    int code = 0;
    auto task = [&]() -> QCoro::Task<void> {
        for (const QString &name : scenes.entryList({ u"*.qml"_s }, QDir::Files, QDir::Name)) {
            if (!only.isEmpty() && name != only + u".qml"_s)
                continue;
            if (!co_await renderScene(scenes.filePath(name), target))
                code = 1;
        }
        QCoreApplication::quit();
    }();
    QGuiApplication::exec();
    return code;
}
