#pragma once

#include <QString>
#include <QStringView>

namespace brizolet {

/// The Greek-aware matching key of a text: lower-case Latin letters, digits, points and single
/// spaces. Greek is transliterated letter by letter, accents dropped, a comma becomes a point and
/// everything else becomes a space. Total: any text, also malformed UTF-16, gives a key.
[[nodiscard]] QString searchKeyOf(QStringView text);

} // namespace brizolet
