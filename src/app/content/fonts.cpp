#include "content/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

#include <mutex>

using namespace Qt::StringLiterals;

namespace brizolet {

QStringList loadBundledFonts()
{
    QStringList families;
    QDirIterator files(u":/assets/fonts"_s, { u"*.otf"_s, u"*.ttf"_s }, QDir::Files);
    while (files.hasNext()) {
        const int id = QFontDatabase::addApplicationFont(files.next());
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
    std::call_once(once, [] { loadBundledFonts(); });
}

} // namespace brizolet
