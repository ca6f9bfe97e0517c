/*
 * Turns a typed expression into a flat list of tokens in one left-to-right pass over a copy
 * without white space. The byte at the current position picks the branch, and each branch consumes
 * its run and moves on or throws ExpressionError. Grammar is not checked here: unbalanced
 * parentheses and neighbouring operators come out as ordinary tokens, and a minus sign is an
 * operator even before a number.
 */
#include "exam/tools/expression_tokenizer.h"

#include "exam/tools/expression_evaluator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace quorlan::sitting {
namespace {

constexpr std::array<std::string_view, 12> kFunctions = {
    "sin", "cos", "tan", "asin", "acos", "atan", "sqrt", "cbrt", "ln", "log", "abs", "exp"};
constexpr std::string_view kOperators = "+-*/^!%";

// These tests compare plain ASCII ranges, so they ignore the locale and accept a negative char,
// which the <cctype> functions do not allow.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Digits with at most one point, and at least one digit.
bool isWellFormedNumber(std::string_view run) {
    int points = 0;
    int digits = 0;
    for (const char c : run) {
        (c == '.' ? points : digits) += 1;
    }
    return points <= 1 && digits >= 1;
}

double readNumber(std::string_view run) {
    if (!isWellFormedNumber(run)) {
        throw ExpressionError("Invalid number");
    }
    std::string text(run);
    // The check above ensures a digit, so back() is valid. "5." is read as "5.0", while ".5" goes
    // through as it stands.
    if (text.back() == '.') {
        text += '0';
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Out of range is either too large (a non-zero digit before the
        // point) or too small to hold, which reads as zero.
        const std::string_view whole = run.substr(0, run.find('.'));
        // A 1 followed by 400 zeros has a non-zero digit here and is refused; "0." followed by 400
        // zeros and a 1 has none and reads as 0.
        if (whole.find_first_not_of('0') != std::string_view::npos) {
            throw ExpressionError("Invalid number");
        }
        return 0;
    }
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw ExpressionError("Invalid number");
    }
    return value;
}

// One character of the text, as many bytes as its UTF-8 form takes.
std::string characterAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    // Continuation bytes start with the bits 10. For é, bytes C3 A9, A9 & C0 is 80, so both are
    // taken; an ASCII first byte stands alone.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 &&
           (static_cast<unsigned char>(text[at]) & 0x80) != 0) {
        ++end;
    }
    return std::string(text.substr(at, end - at));
}

} // namespace

std::vector<ExpressionToken> tokenizeExpression(std::string_view input) {
    // Spaces vanish before runs are measured, so "1 2" becomes the number 12.
    std::string text;
    text.reserve(input.size());
    for (const char c : input) {
        if (!isSpace(c)) {
            text += c;
        }
    }
    std::vector<ExpressionToken> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (isDigit(c) || c == '.') {
            std::size_t end = at;
            // The run takes every point it meets, so 1.2.3 is refused as a whole. Exponents are
            // not read: 2e3 gives 2, the constant e and 3.
            while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) {
                ++end;
            }
            const double value = readNumber(std::string_view(text).substr(at, end - at));
            tokens.push_back({ExpressionTokenKind::number, value, {}});
            at = end;
        } else if (isLetter(c)) {
            std::string name;
            // Letters are taken greedily: 2pi gives 2 and pi, but sinpi is one unknown name. The
            // loop leaves `at` past the name.
            while (at < text.size() && isLetter(text[at])) {
                name += lower(text[at++]);
            }
            if (name == "pi" || name == "e") {
                tokens.push_back({ExpressionTokenKind::constant, 0, name});
                continue;
            }
            bool known = false;
            for (const std::string_view function : kFunctions) {
                known = known || function == name;
            }
            if (!known) {
                throw ExpressionError("Unknown name: " + name);
            }
            tokens.push_back({ExpressionTokenKind::function, 0, name});
        } else if (kOperators.find(c) != std::string_view::npos) {
            tokens.push_back({ExpressionTokenKind::op, 0, std::string(1, c)});
            ++at;
        } else if (c == '(' || c == ')') {
            tokens.push_back({ExpressionTokenKind::parenthesis, 0, std::string(1, c)});
            ++at;
        } else {
            throw ExpressionError("Unexpected character: " + characterAt(text, at));
        }
    }
    return tokens;
}

} // namespace quorlan::sitting
