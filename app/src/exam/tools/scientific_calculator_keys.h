#pragma once

#include <QString>
#include <array>
#include <optional>

namespace quorlan::sitting {

enum class CalculatorAction { clear, back };

// One key of the keypad: its label (also its key and semantic label) and
// either the text it appends or its action.
struct CalculatorKey {
    QString label;
    std::optional<QString> insert;
    std::optional<CalculatorAction> action;
};

inline constexpr int kCalculatorColumns = 5;
inline constexpr int kCalculatorRows = 6;

// The keypad, row by row.
const std::array<CalculatorKey, kCalculatorColumns * kCalculatorRows> &calculatorKeys();

} // namespace quorlan::sitting
