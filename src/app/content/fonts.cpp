#include "content/fonts.h"

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <mutex>

using namespace Qt::StringLiterals;

namespace brizolet {

QStringList loadBundledFonts()
{
    QStringList families;
    QDirIterator files(u":/assets/fonts"_s, { u"*.otf"_s, u"*.ttf"_s }, QDir::Files);
    while (files.hasNext()) {
        // From memory: a font added by its file name is read, and unpacked from the resources,
        // once more when its first text is drawn; the toolkit keeps the bytes either way.
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        if (id < 0)
            continue;
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

void ensureBundledFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Text that names no family is in the app's typeface too, and no system font is opened
        // for it.
        const QString textFamily = QStringLiteral(BRIZOLET_TEXT_FAMILY);
        if (loadBundledFonts().contains(textFamily)) {
            QFont font = QGuiApplication::font();
            font.setFamilies({ textFamily });
            QGuiApplication::setFont(font);
        }
    });
}

} // namespace brizolet
