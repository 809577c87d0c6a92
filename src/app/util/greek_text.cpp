#include "util/greek_text.h"

#include <array>
#include <string>

namespace brizolet {

namespace {

// Replacements for the code points below U+0400; a null entry means "not in the table".
// Built once; the lookup on the hot path is one array index.
using Table = std::array<const char *, 0x400>;

constexpr Table makeTable()
{
    Table t {};
    t[0x03B1] = "a";  // α
    t[0x03AC] = "a";  // ά
    t[0x03B2] = "v";  // β
    t[0x03B3] = "g";  // γ
    t[0x03B4] = "d";  // δ
    t[0x03B5] = "e";  // ε
    t[0x03AD] = "e";  // έ
    t[0x03B6] = "z";  // ζ
    t[0x03B7] = "i";  // η
    t[0x03AE] = "i";  // ή
    t[0x03B8] = "th"; // θ
    t[0x03B9] = "i";  // ι
    t[0x03AF] = "i";  // ί
    t[0x03CA] = "i";  // ϊ
    t[0x0390] = "i";  // ΐ
    t[0x03BA] = "k";  // κ
    t[0x03BB] = "l";  // λ
    t[0x03BC] = "m";  // μ
    t[0x03BD] = "n";  // ν
    t[0x03BE] = "ks"; // ξ
    t[0x03BF] = "o";  // ο
    t[0x03CC] = "o";  // ό
    t[0x03C0] = "p";  // π
    t[0x03C1] = "r";  // ρ
    t[0x03C3] = "s";  // σ
    t[0x03C2] = "s";  // ς
    t[0x03C4] = "t";  // τ
    t[0x03C5] = "y";  // υ
    t[0x03CD] = "y";  // ύ
    t[0x03CB] = "y";  // ϋ
    t[0x03B0] = "y";  // ΰ
    t[0x03C6] = "f";  // φ
    t[0x03C7] = "x";  // χ
    t[0x03C8] = "ps"; // ψ
    t[0x03C9] = "o";  // ω
    t[0x03CE] = "o";  // ώ
    t[0x002C] = ".";  // comma
    t[0x00E9] = "e";  // é
    t[0x00E8] = "e";  // è
    t[0x00E1] = "a";  // á
    t[0x00E0] = "a";  // à
    t[0x00EF] = "i";  // ï
    t[0x00ED] = "i";  // í
    t[0x00F3] = "o";  // ó
    t[0x00FA] = "u";  // ú
    return t;
}

constexpr Table transliteration = makeTable();

constexpr bool isKept(char32_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.';
}

} // namespace

QString searchKeyOf(QStringView text)
{
    const QString lower = text.toString().toLower();
    std::string key;
    key.reserve(size_t(lower.size()) + 8);

    // Every code point that is not kept becomes a space; runs of them collapse as they are
    // written and a trailing one is dropped at the end.
    auto space = [&key] {
        if (!key.empty() && key.back() != ' ')
            key.push_back(' ');
    };

    const char16_t *p = reinterpret_cast<const char16_t *>(lower.constData());
    const char16_t *end = p + lower.size();
    while (p < end) {
        const char16_t unit = *p++;
        if (QChar::isHighSurrogate(unit) && p < end && QChar::isLowSurrogate(*p)) {
            ++p; // one code point outside the BMP: never in the table, never kept
            space();
            continue;
        }
        if (unit < transliteration.size()) {
            if (const char *replacement = transliteration[unit]) {
                key.append(replacement);
                continue;
            }
            if (isKept(unit)) {
                key.push_back(char(unit));
                continue;
            }
        }
        space();
    }
    if (!key.empty() && key.back() == ' ')
        key.pop_back();
    return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

QString greekFold(QStringView text)
{
    // Decomposed, every accent is a combining mark after its letter and can simply be left out.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const QChar lower = c.toLower();
        folded.append(lower == u'ς' ? QChar(u'σ') : lower);
    }
    return folded;
}

} // namespace brizolet
