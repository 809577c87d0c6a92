// The yardstick for the host's start-up: the least a Qt Quick program does to show a list of 3000
// rows in a window of the same size, shown as soon as its scene is loaded.

#include <QGuiApplication>
#include <QQuickView>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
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
