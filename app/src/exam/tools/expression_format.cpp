#include "exam/tools/expression_evaluator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace quorlan::sitting {
namespace {

// A decimal: its significant digits (no leading zero) and the exponent of
// the first one, so that value = 0.d1d2d3... x 10^(exponent + 1).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The exact decimal expansion of a finite non-zero magnitude. Every double
// has a terminating expansion of at most 767 significant digits; printf
// writes it exactly.
Decimal exactDecimal(double magnitude) {
    std::array<char, 1024> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.800e", magnitude);
    Decimal decimal;
    const std::string text(buffer.data());
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] >= '0' && text[i] <= '9') { // skips the locale's point
            decimal.digits += text[i];
        }
    }
    decimal.exponent = std::stoi(text.substr(e + 1));
    return decimal;
}

// The magnitude rounded to 12 significant digits, halves away from zero on
// the exact value, read back as the nearest double.
double roundTo12Digits(double magnitude) {
    Decimal decimal = exactDecimal(magnitude);
    std::string kept = decimal.digits.substr(0, 12);
    if (decimal.digits.size() > 12 && decimal.digits[12] >= '5') {
        int at = 11;
        while (at >= 0 && kept[static_cast<std::size_t>(at)] == '9') {
            kept[static_cast<std::size_t>(at--)] = '0';
        }
        if (at < 0) {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++decimal.exponent;
        } else {
            ++kept[static_cast<std::size_t>(at)];
        }
    }
    const std::string text = kept + "e" + std::to_string(decimal.exponent - 11);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Rounding up past the largest double.
        return HUGE_VAL;
    }
    return value;
}

// The shortest digits that read back as `magnitude`, in the form of
// Number::toString of ECMAScript.
std::string shortestText(double magnitude) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific);
    const std::string text(buffer.data(), result.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            digits += text[i];
        }
    }
    const int k = static_cast<int>(digits.size());
    const int n = std::stoi(text.substr(e + 1)) + 1; // value = 0.digits x 10^n
    if (k <= n && n <= 21) {
        return digits + std::string(static_cast<std::size_t>(n - k), '0');
    }
    if (0 < n && n <= 21) {
        return digits.substr(0, static_cast<std::size_t>(n)) + "." +
               digits.substr(static_cast<std::size_t>(n));
    }
    if (-6 < n && n <= 0) {
        return "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    }
    const std::string sign = n - 1 < 0 ? "-" : "+";
    const std::string exponent = "e" + sign + std::to_string(std::abs(n - 1));
    if (k == 1) {
        return digits + exponent;
    }
    return digits.substr(0, 1) + "." + digits.substr(1) + exponent;
}

} // namespace

std::string formatCalcResult(double value) {
    if (value == 0 || !std::isfinite(value)) {
        // Only finite values reach here; the guard keeps odd callers safe.
        return value == 0 ? "0"
                          : (std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
    }
    const double rounded = roundTo12Digits(std::fabs(value));
    if (rounded == 0) {
        return "0";
    }
    if (!std::isfinite(rounded)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    return (value < 0 ? "-" : "") + shortestText(rounded);
}

} // namespace quorlan::sitting
