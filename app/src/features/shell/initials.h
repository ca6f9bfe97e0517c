#pragma once

#include <QString>

namespace quorlan {

// The avatar's letters: the first grapheme of each of the first two words
// of the trimmed name, upper-cased; "?" when the name has no word.
QString initialsOf(const QString &fullName);

} // namespace quorlan
