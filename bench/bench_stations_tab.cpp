// One keystroke in the stations tab's search field to the next frame on screen, with 3000
// directory stations shown: the filter, the row changes of the list and the redraw. Each
// iteration types a "1" (which about a third of the directory stations match) or takes it away
// again, so every keystroke removes or brings back some 2000 rows.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; set QT_QUICK_BACKEND=software
// for the software renderer. The platform's idle wait before a requested frame
// (QT_QPA_UPDATE_IDLE_TIME, 5 ms by default) is set to 0 so that the figure is the app's own work;
// set it in the environment to count it too.

#include "ui_harness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QSslSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using brizolet::StationsController;
using brizolet::test::FakeDirectory;
using brizolet::test::UiHarness;

namespace {

constexpr int directoryStations = 3000;

// Waits for the next frame the window hands to the screen; false after two seconds without one.
bool waitForFrame(QQuickWindow &window)
{
    bool swapped = false;
    const QMetaObject::Connection connection
        = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timer;
    timer.start();
    while (!swapped && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
    return swapped;
}

void sendKey(QQuickWindow &window, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&window, &release);
}

struct Screen {
    UiHarness harness;
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *tab = nullptr;
    QQuickItem *list = nullptr;

    bool open()
    {
        harness.attach(&engine);
        auto *directory = qobject_cast<FakeDirectory *>(
            engine.rootContext()->contextProperty(u"FakeDirectory"_s).value<QObject *>());
        directory->setStations(directoryStations);

        QQmlComponent component(&engine);
        component.setData("import Brizolet\nStationsTab { width: 460; height: 860 }", QUrl());
        tab = qobject_cast<QQuickItem *>(component.create());
        if (!tab) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        tab->setParent(&window);
        tab->setParentItem(window.contentItem());
        window.resize(460, 860);
        window.show();
        list = tab->property("list").value<QQuickItem *>();

        StationsController *stations = harness.stations();
        stations->setShowAll(true);
        QElapsedTimer timer;
        timer.start();
        while (stations->loadState() != StationsController::LoadState::Loaded && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (stations->extraCount() != directoryStations) {
            std::fprintf(stderr, "the directory list did not load\n");
            return false;
        }
        // The app's curated-list refresh has loaded the TLS backend and listed the system's
        // certificates long before a listener types; here the first logo download would do both
        // inside the first keystroke.
        QSslSocket::supportsSsl();
        QSslConfiguration::defaultConfiguration();
        tab->property("searchField").value<QQuickItem *>()->forceActiveFocus();
        // Scrolled into the directory rows, so that the visible rows change with each key.
        list->setProperty("contentY", 4000);
        return waitForFrame(window);
    }
};

void keystrokeToFrame(benchmark::State &state)
{
    Screen screen;
    if (!screen.open()) {
        state.SkipWithError("the stations tab could not be shown");
        return;
    }
    std::vector<double> frameMs;
    // The part spent before the frame is asked for: the key, the filter and the row changes.
    double inputMs = 0;
    bool typed = false;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (typed)
            sendKey(screen.window, Qt::Key_Backspace, QString());
        else
            sendKey(screen.window, Qt::Key_1, u"1"_s);
        typed = !typed;
        inputMs += double(timer.nsecsElapsed()) / 1e6;
        if (!waitForFrame(screen.window)) {
            state.SkipWithError("no frame after a keystroke");
            return;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        frameMs.push_back(seconds * 1000);
        state.SetIterationTime(seconds);
    }
    // The first key is apart: it builds the rows the list has not needed yet.
    state.counters["first_ms"] = frameMs.empty() ? 0.0 : frameMs.front();
    std::sort(frameMs.begin(), frameMs.end());
    const auto at = [&](double share) { return frameMs[size_t(share * double(frameMs.size() - 1))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["worst_ms"] = frameMs.back();
    state.counters["input_ms"] = inputMs / double(state.iterations());
    state.counters["rows"] = screen.list->property("count").toDouble();
}

} // namespace

BENCHMARK(keystrokeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    UiHarness::prepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
