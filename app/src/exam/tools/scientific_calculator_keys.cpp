/*
 * Holds the keypad as one fixed table, built on the first call and returned by reference ever
 * after. Three small helpers fill the entries, so that a key has either text to append or an
 * action, not both.
 */
#include "exam/tools/scientific_calculator_keys.h"

namespace quorlan::sitting {
namespace {

// For keys whose face differs from the expression text: the square root sign appends "sqrt(",
// already opening its bracket.
CalculatorKey appends(const QString &label, const QString &text) {
    return {label, text, {}};
}
CalculatorKey own(const QString &label) {
    return {label, label, {}};
}
CalculatorKey acts(const QString &label, CalculatorAction action) {
    return {label, {}, action};
}

} // namespace

const std::array<CalculatorKey, kCalculatorColumns * kCalculatorRows> &calculatorKeys() {
    // Five entries make a row, so index 13 is row 2, column 3 counting from zero: the division
    // key. Order here decides position.
    static const std::array<CalculatorKey, kCalculatorColumns *kCalculatorRows> keys = {
        appends("sin", "sin("),
        appends("cos", "cos("),
        appends("tan", "tan("),
        own("^"),
        appends(QStringLiteral("\u221A"), "sqrt("),
        appends("ln", "ln("),
        appends("log", "log("),
        own("("),
        own(")"),
        own("!"),
        own("7"),
        own("8"),
        own("9"),
        appends(QStringLiteral("\u00F7"), "/"),
        appends(QStringLiteral("\u03C0"), "pi"),
        own("4"),
        own("5"),
        own("6"),
        appends(QStringLiteral("\u00D7"), "*"),
        own("e"),
        own("1"),
        own("2"),
        own("3"),
        appends(QStringLiteral("\u2212"), "-"),
        own("%"),
        own("0"),
        own("."),
        acts("C", CalculatorAction::clear),
        acts(QStringLiteral("\u232B"), CalculatorAction::back),
        own("+"),
    };
    return keys;
}

} // namespace quorlan::sitting
