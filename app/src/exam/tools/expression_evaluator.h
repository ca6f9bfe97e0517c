#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The scientific calculator's small expression language: numbers, pi and e,
// twelve named functions, + - * / ^ and the postfix ! and %. Pure functions
// on the standard library alone, so that the fuzzer builds them without Qt.
namespace quorlan::sitting {

struct EvalOptions {
    // sin, cos and tan take degrees and asin, acos and atan give degrees.
    bool degrees = false;
};

// The one failure of the language; what() is "ExpressionError: " + message.
class ExpressionError : public std::runtime_error {
public:
    explicit ExpressionError(std::string message);
    const std::string &message() const { return message_; }

private:
    std::string message_;
};

// The value of `text`; throws ExpressionError, also for a NaN or infinite
// result (intermediate ones pass through and are caught only at the end).
double evaluateExpression(std::string_view text, const EvalOptions &options);

// A finite value as the calculator shows it: rounded to 12 significant
// digits, then in the shortest form that reads back (ECMAScript rules).
std::string formatCalcResult(double value);

// The formatted value, or "Error" for any ExpressionError.
std::string evaluateToText(std::string_view text, const EvalOptions &options);

} // namespace quorlan::sitting
