// Frame cost while the 20-bar equalizer animates among a screenful of station rows, on the
// offscreen platform: each iteration is one frame, timed from the start of the scene graph's
// synchronisation to the end of its swap. One frame at 60 Hz is 16.7 ms.
#include "ui/equalizer_bars.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QByteArray scene = R"(
import QtQuick
import Brizolet

Item {
    width: 460
    height: 860
    Column {
        anchors.fill: parent
        Repeater {
            model: 10
            Rectangle {
                required property int index
                width: 460
                height: 80
                color: index % 2 ? "#eef1f8" : "#dde3f0"
                radius: 20
                Text {
                    x: 76
                    y: 18
                    text: "Ραδιόφωνο " + (parent.index + 1)
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
                Text {
                    x: 76
                    y: 44
                    text: "99,5 · Αθήνα"
                    font.pixelSize: 14
                }
            }
        }
    }
    EqualizerBars {
        x: 130
        y: 340
        width: 200
        height: 120
        bars: 20
        animating: true
        color: "#3e5f90"
    }
}
)";

void equalizerFrame(benchmark::State &state)
{
    QQuickView view;
    view.engine()->addImportPath(u":/"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(460, 860);
    QTemporaryDir folder;
    QFile file(folder.filePath(u"scene.qml"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(scene) != scene.size()) {
        state.SkipWithError("the scene could not be written");
        return;
    }
    file.close();
    view.setSource(QUrl::fromLocalFile(file.fileName()));
    if (view.status() != QQuickView::Ready) {
        state.SkipWithError("the scene did not load");
        return;
    }
    view.show();

    QElapsedTimer clock;
    qint64 syncStart = 0;
    qint64 lastFrame = -1;
    QObject::connect(
        &view, &QQuickWindow::beforeSynchronizing, &view, [&] { syncStart = clock.nsecsElapsed(); },
        Qt::DirectConnection);
    QEventLoop loop;
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            lastFrame = clock.nsecsElapsed() - syncStart;
            loop.quit();
        },
        Qt::DirectConnection);
    clock.start();
    // Let the first frames (glyph caches, the first paint of every row) pass.
    for (int i = 0; i < 10; ++i)
        loop.exec();

    QTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(1000);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        lastFrame = -1;
        // Only the equalizer asks for frames: a frame that never comes means it stopped animating.
        limit.start();
        loop.exec();
        limit.stop();
        if (lastFrame < 0) {
            state.SkipWithError("no frame within a second");
            return;
        }
        state.SetIterationTime(double(lastFrame) / 1e9);
    }
}

} // namespace

BENCHMARK(equalizerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Uses the library, so that the linker keeps it and its QML module loads.
    benchmark::DoNotOptimize(brizolet::EqualizerBars::geometry(20, 200));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
