// The yardstick for the host's start-up: the least a Qt Quick program does to show a list of 3000
// rows in a window of the same size, shown as soon as its scene is loaded. It makes the host's two
// process-wide choices so that both are measured alike: the Quick Controls style, and the scene
// graph's software renderer when the machine has no graphics device for OpenGL.

#include <QDir>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>

using namespace Qt::StringLiterals;

namespace {

// The host's test: a DRM node or an NVIDIA device.
bool hasGpuDevice()
{
    if (!QDir(u"/dev/dri"_s).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return true;
    return !QDir(u"/dev"_s).entryList({ u"nvidia[0-9]*"_s }, QDir::System).isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND")
        && !hasGpuDevice())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(u"Material"_s);
    QQuickView view;
    view.setTitle(u"minimal"_s);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setGeometry(200, 60, 460, 860);
    view.setSource(QUrl(u"qrc:/MinimalWindow/MinimalList.qml"_s));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    return QGuiApplication::exec();
}
