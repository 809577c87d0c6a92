#include "content/fonts.h"
#include "data/local_store.h"
#include "platform/system_theme.h"
#include "state/theme_controller.h"
#include "temp_settings.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

using namespace Qt::StringLiterals;

namespace brizolet::test {

/// Builds the state objects that screens read, over a temporary preferences file, the way
/// start-up does.
class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(u"Material"_s);
        loadBundledFonts();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(u":/"_s);
        _store = std::make_unique<LocalStore>(_settings.settings());
        _systemTheme = std::make_unique<SystemTheme>();
        _systemTheme->setReady();
        SystemThemeForeign::systemTheme = _systemTheme.get();
        _theme = std::make_unique<ThemeController>(_store.get());
        ThemeControllerForeign::controller = _theme.get();
    }

    void cleanupTestCase()
    {
        ThemeControllerForeign::controller = nullptr;
        SystemThemeForeign::systemTheme = nullptr;
    }

private:
    TempSettings _settings;
    std::unique_ptr<LocalStore> _store;
    std::unique_ptr<SystemTheme> _systemTheme;
    std::unique_ptr<ThemeController> _theme;
};

} // namespace brizolet::test

QUICK_TEST_MAIN_WITH_SETUP(ui, brizolet::test::Setup)
#include "tst_ui.moc"
