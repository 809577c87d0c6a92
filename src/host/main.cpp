#include "app_main.h"
#include "build_config.h"
#include "command_line.h"
#include "content/fonts.h"
#include "platform.h"
#include "state/startup_stage.h"
#include "ui/window_limits.h"
#ifndef Q_OS_WIN
#include "single_instance.h"
#endif

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QQmlEngine>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How long a finished UI waits for the title bar's first mode before it shows anyway: the portal
// is normally asked and answered long before the UI is built.
constexpr auto titleBarWait = 200ms;

constexpr auto memoryReleaseDelay = 2s;

QtMessageHandler qtHandler = nullptr;

// While the window system and the window are being set up, Qt's fatal errors (no display, no
// window) end the program with exit code 1 instead of an abort.
void exitOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qtHandler)
        qtHandler(type, context, message);
    if (type == QtFatalMsg) {
        std::fflush(stderr);
        std::_Exit(1);
    }
}

void exitLater(int code)
{
    // exit() before the event loop runs would be lost.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

QIcon appIcon()
{
    QIcon icon;
    for (const int size : { 16, 20, 24, 32, 40, 48, 64, 128, 256 })
        icon.addFile(u":/assets/icons/app-icon-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}

/// Tells the start-up that the title bar has its first mode.
class TitleBarSignal : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] bool settled() const { return _settled; }
    void settle()
    {
        _settled = true;
        Q_EMIT settledChanged();
    }

Q_SIGNALS:
    void settledChanged();

private:
    bool _settled = false;
};

// Qt Quick's software renderer can draw the first frame while the window is still hidden; the
// window system is given that frame to show from the moment it maps the window, which would
// otherwise stay empty (black) until the application's own first frame arrives.
void drawFirstFrameAhead(QQuickView &view)
{
    // Chosen here without a GPU, or by QT_QUICK_BACKEND, which the graphics API does not reflect.
    if (QQuickWindow::graphicsApi() != QSGRendererInterface::Software
        && QQuickWindow::sceneGraphBackend() != u"software"_s)
        return;
    const QImage frame = view.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSize expected = view.size() * view.devicePixelRatio();
    if (frame.isNull() || frame.size() != expected || frame.bytesPerLine() != frame.width() * 4)
        return;
    const WId window = view.winId();
    brizolet::host::setMapBackground(
        window, reinterpret_cast<const std::uint32_t *>(frame.constBits()), frame.width(), frame.height());
    // Once the application has drawn into the shown window, the picture has done its part.
    auto *drawn = new QMetaObject::Connection;
    *drawn = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&view, window, drawn] {
        if (!view.isExposed())
            return;
        brizolet::host::dropMapBackground(window);
        QObject::disconnect(*drawn);
        delete drawn;
    });
}

QCoro::Task<void> start(QQuickView &view, TitleBarSignal &titleBar)
{
    try {
        co_await brizolet::main(view);
    } catch (...) {
        exitLater(1);
        co_return;
    }
    if (!titleBar.settled())
        co_await qCoro(&titleBar, &TitleBarSignal::settledChanged, titleBarWait);
    // The scene is complete, so the window's first frame already shows the application.
    drawFirstFrameAhead(view);
    view.show();
    view.requestActivate();
    // Decoding the icon's nine sizes would only delay that frame; launchers show the installed icon.
    const auto afterFirstFrame = [&view] {
        view.setIcon(appIcon());
        // Building the scene freed much more than the running app keeps; once the first
        // moments' work is over, that memory goes back to the system.
        QTimer::singleShot(memoryReleaseDelay, &view, [] { brizolet::host::releaseFreedMemory(); });
    };
    brizolet::StartupStage *stage = brizolet::StartupStage::instance;
    if (stage->firstFrameWasShown())
        afterFirstFrame();
    else
        QObject::connect(stage, &brizolet::StartupStage::firstFrameShown, &view, afterFirstFrame,
            Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    const auto command
        = brizolet::host::readCommandLine(argc, argv, QString::fromUtf16(brizolet::build::version));
    if (command.action != brizolet::host::CommandLine::Action::run) {
        std::fputs(command.text.toLocal8Bit().constData(),
            command.action == brizolet::host::CommandLine::Action::error ? stderr : stdout);
        return command.exitCode;
    }

    brizolet::host::ProcessSetup process;

    qtHandler = qInstallMessageHandler(exitOnFatal);
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(u"Brizolet"_s);
    QGuiApplication::setApplicationName(u"brizolet"_s);
    QGuiApplication::setApplicationDisplayName(u"Μπουλάκι"_s);
    QGuiApplication::setApplicationVersion(QString::fromUtf16(brizolet::build::version));
    QGuiApplication::setDesktopFileName(QString::fromUtf16(BRIZOLET_DESKTOP_ID));
#ifndef Q_OS_WIN
    // A second start brings the first one's window to the front instead of opening another.
    brizolet::host::SingleInstance instance(QString::fromUtf16(BRIZOLET_DESKTOP_ID));
    if (instance.claim() == brizolet::host::SingleInstance::Role::handedOver)
        return 0;
#endif

    // Without a graphics device OpenGL is a software rasteriser, slower to start and ~100 MiB
    // larger than Qt Quick's own software renderer, which then draws the window instead. An
    // explicit choice in the environment stands.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")
        && !brizolet::host::hasGpuDevice())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // Before the window exists: fonts added later make it lay out every text again.
    brizolet::ensureBundledFonts();
    QQuickView view;
    view.setTitle(u"Μπουλάκι"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // Logical pixels: Qt scales them by the screen's factor.
    view.setGeometry(200, 60, 460, 860);
    view.setMinimumSize(brizolet::WindowLimits::minimumSize);
    QObject::connect(view.engine(), &QQmlEngine::quit, &app, &QCoreApplication::quit);
    QObject::connect(&view, &QQuickWindow::sceneGraphError, &app, [] { exitLater(1); });

    // The native window exists from here on but stays unmapped until start() shows it.
    view.create();
    qInstallMessageHandler(qtHandler);
    if (!view.handle())
        return 1;

#ifndef Q_OS_WIN
    instance.onActivate = [&view] {
        // Before start() has shown the window, it comes to the front anyway.
        if (!view.isVisible())
            return;
        if (view.windowStates() & Qt::WindowMinimized)
            view.showNormal();
        view.raise();
        view.requestActivate();
    };
#endif

    TitleBarSignal titleBarSignal;
    const brizolet::host::TitleBarTheme titleBar(
        view.winId(), [&titleBarSignal] { titleBarSignal.settle(); });

    auto task = start(view, titleBarSignal);
    return QGuiApplication::exec();
}

#include "main.moc"
