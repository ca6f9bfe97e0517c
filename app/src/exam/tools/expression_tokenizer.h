#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlan::sitting {

enum class ExpressionTokenKind { number, constant, function, op, parenthesis };

struct ExpressionToken {
    ExpressionTokenKind kind;
    double value = 0; // a number's value, 0 otherwise
    std::string text; // the lower-cased name, or the one character
};

// Splits `text` into tokens after dropping every white-space character;
// throws ExpressionError for a malformed number, an unknown name or a
// character outside the language.
std::vector<ExpressionToken> tokenizeExpression(std::string_view text);

} // namespace quorlan::sitting
