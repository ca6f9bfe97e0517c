#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Strict conversions between the UTF-8 of channels and Qt's UTF-16: text
// that does not convert cleanly is rejected, never patched with
// replacement characters.
namespace qn {

// Null when the bytes are not valid UTF-8.
std::optional<QString> fromUtf8Strict(std::string_view utf8);
bool isWellFormedUtf8(std::string_view bytes);
// Empty when the text holds an unpaired surrogate.
std::string toUtf8Strict(const QString &text);

} // namespace qn
