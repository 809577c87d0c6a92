/*
 * Derives a colour and initials from a station's name alone, with no stored state. The colour path
 * hashes the name, reduces the hash to a palette index and looks up the ARGB value. The initials
 * path splits the name into words and cuts them at grapheme boundaries. The two QML-callable
 * members only forward to the static functions, which C++ code can call without an instance.
 */
#include "ui/station_logos.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

// The first `count` graphemes of the text.
QString leadingGraphemes(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // Past the last boundary the finder returns -1, so a text shorter than `count` comes back
        // whole.
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

bool startsWithLetter(const QString &word)
{
    // Whole code points are tested because a letter outside the BMP is two surrogates in a
    // QString, neither a letter by itself.
    const auto codePoints = word.toUcs4();
    return !codePoints.isEmpty() && QChar::isLetter(codePoints.first());
}

} // namespace

std::uint32_t StationLogos::nameHash(const QString &name)
{
    std::uint32_t hash = 2166136261U;
    for (const char byte : name.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619U;
    }
    return hash;
}

int StationLogos::paletteIndex(const QString &name)
{
    // The remainder is taken while still unsigned: casting a hash above INT_MAX first could give a
    // negative index.
    return int(nameHash(name) % palette.size());
}

std::uint32_t StationLogos::fallbackArgb(const Station &station)
{
    return palette[std::size_t(paletteIndex(station.name()))];
}

QString StationLogos::initialsOf(const QString &name)
{
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    const QStringList words = name.split(whiteSpace, Qt::SkipEmptyParts);
    QString initials;
    int kept = 0;
    for (const QString &word : words) {
        // "102 Jazz & Blues" skips "102" and "&" and gives "JB".
        if (!startsWithLetter(word))
            continue;
        initials += leadingGraphemes(word, 1);
        if (++kept == 2)
            break;
    }
    if (kept > 0)
        return initials.toUpper();
    // Leading spaces would otherwise make blank initials.
    return leadingGraphemes(name.trimmed(), 2);
}

QColor StationLogos::fallbackColor(const Station &station) const
{
    return QColor::fromRgba(fallbackArgb(station));
}

QString StationLogos::initials(const QString &name) const
{
    return initialsOf(name);
}

} // namespace brizolet
