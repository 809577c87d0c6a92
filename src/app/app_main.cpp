#include "app_main.h"

#include "content/fonts.h"
#include "data/local_store.h"
#include "platform/system_theme.h"
#include "platform/system_theme_reader.h"
#include "state/theme_controller.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>
#include <QSettings>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace brizolet {

QCoro::Task<void> main(QQuickView &view)
{
    QObject *const owner = QCoreApplication::instance();

    // 1. UI bindings: the toolkit style must be fixed before the first control is created.
    QQuickStyle::setStyle(u"Material"_s);
    // The toolkit's own texts stay in its English; every text of the app itself is Greek.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    loadBundledFonts();

    // 4. Preferences store, read in full here; later reads are from memory.
    auto *settings
        = new QSettings(QSettings::IniFormat, QSettings::UserScope, u"Brizolet"_s, u"brizolet"_s, owner);

    // 5. The shared HTTP client, then the store.
    auto *http = new QNetworkAccessManager(owner);
    http->setObjectName(u"sharedHttpClient"_s);
    auto *store = new LocalStore(settings, owner);

    // The system's light/dark setting and accent colours arrive on the event loop and follow
    // changes live; the theme controller reads the listener's choices from the store.
    auto *systemTheme = new SystemTheme(owner);
    followSystemTheme(systemTheme);
    SystemThemeForeign::systemTheme = systemTheme;
    ThemeControllerForeign::controller = new ThemeController(store, owner);

    // 10. The root element.
    QQmlEngine *engine = view.engine();
    engine->addImportPath(u":/"_s);
    view.setSource(QUrl(u"qrc:/Brizolet/ui/BrizoletApp.qml"_s));
    if (view.status() != QQuickView::Ready)
        throw std::runtime_error("The root element could not be created");
    co_return;
}

} // namespace brizolet
