#pragma once

#include <QString>
#include <QStringView>

namespace brizolet {

/// The Greek-aware matching key of a text: lower-case Latin letters, digits, points and single
/// spaces. Greek is transliterated letter by letter, accents dropped, a comma becomes a point and
/// everything else becomes a space. Total: any text, also malformed UTF-16, gives a key.
[[nodiscard]] QString searchKeyOf(QStringView text);

/// The text as Greek readers compare it without regard to case or accents: lower case, accents
/// and diaeresis dropped, and the final sigma written as a medial one (capitals have only one
/// sigma). Letters and everything else are otherwise kept, so it suits prefix comparisons.
[[nodiscard]] QString greekFold(QStringView text);

} // namespace brizolet
