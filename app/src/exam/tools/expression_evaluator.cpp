/*
 * Computes the value of a calculator expression while parsing it, without building a tree.
 * evaluateExpression() turns the text into tokens and hands them to a Parser, whose methods call
 * each other from the loosest rule to the tightest: sum, product, unary, power, postfix, primary.
 * They share one position in the token list, and each leaves it just after what it has consumed.
 * Failures travel as ExpressionError, which evaluateToText() turns into a word for the display.
 */
#include "exam/tools/expression_evaluator.h"

#include "exam/tools/expression_tokenizer.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace quorlan::sitting {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kLn10 = 2.302585092994046;
// Deeper nesting than any keyed expression; it keeps the recursive descent
// off the end of the stack whatever the text.
constexpr int kMaxDepth = 200;

double factorial(double x) {
    // NaN and fractions stop here, and infinity at the next test, so the cast to int below is
    // always in range. 0 and 1 skip the loop and give 1.
    if (x < 0 || std::isnan(x) || std::floor(x) != x) {
        throw ExpressionError("factorial needs a non-negative integer");
    }
    // 170! is the last factorial a double can hold; 171! would overflow to infinity.
    if (x > 170) {
        throw ExpressionError("factorial too large");
    }
    double product = 1;
    for (int factor = 2; factor <= static_cast<int>(x); ++factor) {
        product *= factor;
    }
    return product;
}

// log10 that gives exact powers of ten exactly: log(1000) is 3, not the
// quotient's 2.9999999999999996.
double snappedLog10(double x) {
    const double r = std::log(x) / kLn10;
    const double k = std::round(r);
    // Being close to a whole number is not enough: 1000.0000000001 also lies within the tolerance
    // of 3, but 10^3 is not equal to it, so it keeps its own logarithm.
    if (std::fabs(r - k) < 1e-9 && std::pow(10.0, k) == x) {
        return k;
    }
    return r;
}

// Cube root that gives perfect cubes exactly: cbrt(27) is 3.
double snappedCbrt(double x) {
    // Zero has to leave early, because the correction step below divides by b * b.
    if (x == 0 || std::isinf(x) || std::isnan(x)) {
        return x;
    }
    const double a = std::fabs(x);
    double b = a == 1 ? 1 : std::pow(a, 0.3333333333333333);
    // One Newton step sharpens the estimate from pow. The rounded root is taken only if its cube
    // is exactly a; for -8 that gives 2, and the sign returns at the end.
    b = b - (b * b * b - a) / (3 * b * b);
    const double k = std::round(b);
    const double root = k * k * k == a ? k : b;
    return x < 0 ? -root : root;
}

// The caller has already evaluated the argument. A name without a branch of its own falls through
// to exp, so a new function needs a branch before the last line. asin and acos do not test their
// range: asin(2) is NaN and is left to the final check in evaluateExpression().
double applyFunction(const std::string &name, double x, const EvalOptions &options) {
    const auto fromRadians = [&](double r) { return options.degrees ? (r * 180) / kPi : r; };
    const auto angle = [&] { return options.degrees ? (x * kPi) / 180 : x; };
    if (name == "sin")
        return std::sin(angle());
    if (name == "cos")
        return std::cos(angle());
    if (name == "tan")
        return std::tan(angle());
    if (name == "asin")
        return fromRadians(std::asin(x));
    if (name == "acos")
        return fromRadians(std::acos(x));
    if (name == "atan")
        return fromRadians(std::atan(x));
    if (name == "sqrt") {
        if (x < 0)
            throw ExpressionError("sqrt of negative");
        return std::sqrt(x);
    }
    if (name == "cbrt")
        return snappedCbrt(x);
    if (name == "ln") {
        if (x <= 0)
            throw ExpressionError("ln domain");
        return std::log(x);
    }
    if (name == "log") {
        if (x <= 0)
            throw ExpressionError("log domain");
        return snappedLog10(x);
    }
    if (name == "abs")
        return x == 0 ? 0 : std::fabs(x);
    return std::exp(x); // "exp", the last of the tokenizer's names
}

// Recursive descent over the token list, loosest rule first.
class Parser {
public:
    // Keeps references only, so the tokens and options have to outlive the parser.
    Parser(const std::vector<ExpressionToken> &tokens, const EvalOptions &options)
        : tokens_(tokens)
        , options_(options) {}

    bool atEnd() const { return position_ >= tokens_.size(); }

    // The loop groups to the left: 8-3-2 is (8-3)-2 = 3. It stops at the first token that is not +
    // or -, which the caller has to deal with.
    double sum() {
        double value = product();
        while (isOperator("+") || isOperator("-")) {
            const bool plus = take().text == "+";
            const double right = product();
            value = plus ? value + right : value - right;
        }
        return value;
    }

private:
    struct Depth {
        explicit Depth(int &depth)
            : depth_(depth) {
            if (++depth_ > kMaxDepth) {
                // A destructor does not run for an object whose constructor throws, so the count
                // is taken back by hand.
                --depth_;
                throw ExpressionError("Expression too deeply nested");
            }
        }
        ~Depth() { --depth_; }
        Depth(const Depth &) = delete;
        Depth &operator=(const Depth &) = delete;
        int &depth_;
    };

    const ExpressionToken *peek() const { return atEnd() ? nullptr : &tokens_[position_]; }
    // Does not check for the end; callers look at the token first.
    const ExpressionToken &take() { return tokens_[position_++]; }
    bool isOperator(const char *text) const {
        const ExpressionToken *token = peek();
        return token && token->kind == ExpressionTokenKind::op && token->text == text;
    }
    bool isParenthesis(const char *text) const {
        const ExpressionToken *token = peek();
        return token && token->kind == ExpressionTokenKind::parenthesis && token->text == text;
    }
    void expectParenthesis(const char *text) {
        if (!isParenthesis(text)) {
            throw ExpressionError(std::string("Expected '") + text + "'");
        }
        ++position_;
    }

    double product() {
        double value = unary();
        while (isOperator("*") || isOperator("/")) {
            const bool times = take().text == "*";
            const double right = unary();
            // Stops at once instead of leaving it to the final check, because an infinity could
            // vanish on the way: 1/(1/0) would end as a finite 0.
            if (!times && right == 0) {
                throw ExpressionError("Division by zero");
            }
            value = times ? value * right : value / right;
        }
        return value;
    }

    double unary() {
        // Parentheses, function arguments, signs and exponents all recurse through unary(), so
        // counting here alone bounds the whole descent. Each nested parenthesis adds one level, as
        // does each sign.
        const Depth depth(depth_);
        if (isOperator("-")) {
            ++position_;
            return -unary();
        }
        if (isOperator("+")) {
            ++position_;
            return unary();
        }
        // The sign is applied after the power, so -2^2 is -(2^2) = -4.
        return power();
    }

    double power() {
        const double base = postfix();
        if (!isOperator("^")) {
            return base;
        }
        ++position_;
        // The exponent is a unary: ^ groups to the right and takes a sign.
        const double exponent = unary();
        return std::pow(base, exponent);
    }

    double postfix() {
        double value = primary();
        while (isOperator("!") || isOperator("%")) {
            // Postfixes apply from left to right, so 3!% is 6/100 = 0.06. Percent is a plain
            // division by 100 that ignores what stands before it: 200+10% is 200.1.
            value = take().text == "%" ? value / 100 : factorial(value);
        }
        return value;
    }

    double primary() {
        const ExpressionToken *token = peek();
        if (!token) {
            throw ExpressionError("Unexpected end of input");
        }
        switch (token->kind) {
        case ExpressionTokenKind::number:
            ++position_;
            return token->value;
        case ExpressionTokenKind::constant:
            ++position_;
            return token->text == "pi" ? kPi : kE;
        case ExpressionTokenKind::function: {
            const std::string name = take().text;
            // The parentheses are required, even around a single number.
            expectParenthesis("(");
            const double argument = sum();
            expectParenthesis(")");
            return applyFunction(name, argument, options_);
        }
        case ExpressionTokenKind::parenthesis:
            if (token->text == "(") {
                ++position_;
                const double value = sum();
                expectParenthesis(")");
                return value;
            }
            break;
        case ExpressionTokenKind::op:
            break;
        }
        // Reached by an operator or a closing parenthesis where a value should start, as in "*3"
        // or "()".
        throw ExpressionError("Expected a value");
    }

    const std::vector<ExpressionToken> &tokens_;
    const EvalOptions &options_;
    std::size_t position_ = 0;
    int depth_ = 0;
};

bool isBlank(std::string_view text) {
    for (const char c : text) {
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')) {
            return false;
        }
    }
    return true;
}

} // namespace

// The base class is initialised before message_, so the text is read there before it is moved
// from.
ExpressionError::ExpressionError(std::string message)
    : std::runtime_error("ExpressionError: " + message)
    , message_(std::move(message)) {}

double evaluateExpression(std::string_view text, const EvalOptions &options) {
    if (isBlank(text)) {
        throw ExpressionError("Empty expression");
    }
    const std::vector<ExpressionToken> tokens = tokenizeExpression(text);
    Parser parser(tokens, options);
    const double value = parser.sum();
    // sum() returns at the first token it cannot use, so "2)" would otherwise pass as 2.
    if (!parser.atEnd()) {
        throw ExpressionError("Unexpected trailing input");
    }
    if (!std::isfinite(value)) {
        throw ExpressionError("Result is not finite");
    }
    return value;
}

std::string evaluateToText(std::string_view text, const EvalOptions &options) {
    try {
        return formatCalcResult(evaluateExpression(text, options));
    } catch (const ExpressionError &) {
        return "Error";
    }
}

} // namespace quorlan::sitting
