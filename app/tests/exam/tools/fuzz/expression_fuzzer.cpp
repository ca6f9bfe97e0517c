// Arbitrary bytes as a calculator expression, in degrees and in radians.
// Beyond not crashing: the only failure is an ExpressionError, a value is
// always finite, and its display text never says "Error" and reads back,
// through the language, as a finite value again when it is in plain
// notation.
#include "exam/tools/expression_evaluator.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using quorlan::sitting::EvalOptions;
using quorlan::sitting::ExpressionError;

void check(std::string_view text, bool degrees) {
    const EvalOptions options{degrees};
    double value = 0;
    try {
        value = quorlan::sitting::evaluateExpression(text, options);
    } catch (const ExpressionError &) {
        if (quorlan::sitting::evaluateToText(text, options) != "Error") {
            std::abort();
        }
        return;
    }
    if (!std::isfinite(value)) {
        std::abort();
    }
    const std::string shown = quorlan::sitting::formatCalcResult(value);
    if (shown.empty() || shown == "Error" ||
        quorlan::sitting::evaluateToText(text, options) != shown) {
        std::abort();
    }
    if (shown.find('e') == std::string::npos && shown.find("Infinity") == std::string::npos) {
        // A plain result can be calculated on (the calculator's "=").
        const std::string again = quorlan::sitting::evaluateToText(shown, options);
        if (again != shown) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    check(text, true);
    check(text, false);
    return 0;
}
