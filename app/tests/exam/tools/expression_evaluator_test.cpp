// The calculator's expression language as tables: what each input shows,
// and which message each failure carries.
#include "exam/tools/expression_evaluator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan::sitting {
namespace {

// Runs two tables through the evaluator, one of inputs with the text they show and one of inputs
// with the message they fail with. Evaluation has two entry points: evaluateExpression returns a
// number or throws ExpressionError, and evaluateToText turns the same input into display text,
// with "Error" for a failure. The failure table goes through both, so that they cannot drift
// apart. Two further tests cover very deep nesting and the number formatting on its own.
struct Shown {
    std::string input;
    bool degrees;
    std::string text;
};

// A row for an input that must throw; the message is the bare one, without the prefix that what()
// adds.
struct Failure {
    std::string input;
    std::string message;
};

// Names for the angle unit, so that a table row does not end in an unexplained true or false.
constexpr bool kDeg = true;
constexpr bool kRad = false;

TEST(ExpressionEvaluatorTest, ShowsValuesInPrecedenceAndFormat) {
    // Rows worth knowing before changing the grammar: power binds tighter than a leading minus, so
    // -2^2 is -4, and groups from the right, so 2^3^2 is 2^9 = 512. Postfix signs stack, so 3!! is
    // 6! = 720 and 200%% is 0.02. Display keeps 12 significant digits: 1000000000005 has 13, and
    // its last 5 rounds up to give 1000000000010. Plain notation holds from 10^-6 to 10^20; 10^-7
    // and 10^21 switch to an exponent.
    const std::vector<Shown> table = {
        // Precedence and grouping.
        {"1+2*3", kRad, "7"},
        {"(1+2)*3", kRad, "9"},
        {"10-4-3", kRad, "3"},
        {"64/4/2", kRad, "8"},
        {"-2^2", kRad, "-4"},
        {"2^-1", kRad, "0.5"},
        {"2^3^2", kRad, "512"},
        {"-3!", kRad, "-6"},
        {"3!!", kRad, "720"},
        {"200%%", kRad, "0.02"},
        {"2*-3", kRad, "-6"},
        {"- - +3", kRad, "3"},
        {"-+3", kRad, "-3"},
        {"50%", kRad, "0.5"},
        // Numbers and white space.
        {"5.", kRad, "5"},
        {".5", kRad, "0.5"},
        {"1 2", kRad, "12"},
        {"s i n(3 0)", kDeg, "0.5"},
        {"-0", kRad, "0"},
        {"0/5", kRad, "0"},
        // Exactness and the 12-digit display.
        {"0.1+0.2", kRad, "0.3"},
        {"1/3", kRad, "0.333333333333"},
        {"2^0.5", kRad, "1.41421356237"},
        {"log(1000)", kRad, "3"},
        {"log(0.001)", kRad, "-3"},
        {"cbrt(27)", kRad, "3"},
        {"cbrt(-8)", kRad, "-2"},
        {"cbrt(0)", kRad, "0"},
        {"1000000000005", kRad, "1000000000010"},
        {"123456789012345678", kRad, "123456789012000000"},
        {"10^21", kRad, "1e+21"},
        {"10^20", kRad, "100000000000000000000"},
        {"10^-7", kRad, "1e-7"},
        {"10^-6", kRad, "0.000001"},
        {"15/10^8", kRad, "1.5e-7"},
        {"-12.25", kRad, "-12.25"},
        {"5!", kRad, "120"},
        {"0!", kRad, "1"},
        {"170!", kRad, "7.25741561531e+306"},
        // Functions in degrees and radians.
        {"sin(30)", kDeg, "0.5"},
        {"sin(30)", kRad, "-0.988031624093"},
        {"asin(0.5)", kDeg, "30"},
        {"acos(0.5)", kDeg, "60"},
        {"atan(1)", kDeg, "45"},
        {"atan(1)", kRad, "0.785398163397"},
        {"cos(90)", kDeg, "6.12323399574e-17"},
        {"sin(pi)", kRad, "1.22464679915e-16"},
        {"tan(45)", kDeg, "1"},
        {"sqrt(16)", kRad, "4"},
        {"ln(e)", kRad, "1"},
        {"exp(0)", kRad, "1"},
        {"abs(-2.5)", kRad, "2.5"},
        {"abs(-0)", kRad, "0"},
        // Case does not matter.
        {"SIN(30)", kDeg, "0.5"},
        {"PI", kRad, "3.14159265359"},
        {"E", kRad, "2.71828182846"},
    };
    for (const Shown &row : table) {
        // The row's input and unit are added to the message because the loop would otherwise
        // report the same source line for each failing row.
        EXPECT_EQ(evaluateToText(row.input, EvalOptions{row.degrees}), row.text)
            << row.input << (row.degrees ? " (degrees)" : " (radians)");
    }
}

TEST(ExpressionEvaluatorTest, FailsWithItsMessageAndShowsError) {
    // Some rows fix which check speaks first. 400 nines overflow while the number is read, so they
    // are an invalid number, whereas 10^400 overflows in the calculation and is not finite.
    // asin(2) is not a number, which is not below zero, so sqrt(asin(2)) passes the negative check
    // and fails at the end. 171! is refused because it exceeds a double, while 170! still fits. A
    // name is read whole, so sinx is one unknown name, and nothing multiplies implicitly, so 2pi
    // is trailing input.
    const std::vector<Failure> table = {
        {"", "Empty expression"},
        {" \t ", "Empty expression"},
        {"1.2.3", "Invalid number"},
        {".", "Invalid number"},
        {std::string(400, '9'), "Invalid number"},
        {"sinx", "Unknown name: sinx"},
        {"FOO(1)", "Unknown name: foo"},
        {"2#3", "Unexpected character: #"},
        {"2\xC3\xA9", "Unexpected character: \xC3\xA9"},
        {"2(3)", "Unexpected trailing input"},
        {"2pi", "Unexpected trailing input"},
        {"1e5", "Unexpected trailing input"},
        {"1+", "Unexpected end of input"},
        {"-", "Unexpected end of input"},
        {"*2", "Expected a value"},
        {")", "Expected a value"},
        {"sin 30", "Expected '('"},
        {"sin30", "Expected '('"},
        {"(1+2", "Expected ')'"},
        {"sin(30", "Expected ')'"},
        {"1/0", "Division by zero"},
        {"1/(2-2)", "Division by zero"},
        {"1/-0", "Division by zero"},
        {"2.5!", "factorial needs a non-negative integer"},
        {"(-1)!", "factorial needs a non-negative integer"},
        {"171!", "factorial too large"},
        {"sqrt(-4)", "sqrt of negative"},
        {"ln(-1)", "ln domain"},
        {"ln(0)", "ln domain"},
        {"log(0)", "log domain"},
        {"10^400", "Result is not finite"},
        {"asin(2)", "Result is not finite"},
        {"sqrt(asin(2))", "Result is not finite"},
    };
    for (const Failure &row : table) {
        try {
            evaluateExpression(row.input, EvalOptions{true});
            // Reached only when nothing was thrown. It does not stop the loop, so the remaining
            // rows still run.
            ADD_FAILURE() << row.input << " gave a value";
        } catch (const ExpressionError &error) {
            EXPECT_EQ(error.message(), row.message) << row.input;
            // The exception carries two texts: message() is bare, and what() has the type's name
            // in front.
            EXPECT_EQ(std::string(error.what()), "ExpressionError: " + row.message);
        }
        EXPECT_EQ(evaluateToText(row.input, EvalOptions{true}), "Error") << row.input;
    }
}

TEST(ExpressionEvaluatorTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
    // A parser that recurses once for each parenthesis would run out of stack here, which ends the
    // process and cannot be caught, so depth has to be refused beforehand.
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_EQ(evaluateToText(deep, EvalOptions{}), "Error");
    // Signs nest without any parenthesis, so a limit that counts parentheses alone would miss this
    // input.
    const std::string signs = std::string(100000, '-') + "1";
    EXPECT_EQ(evaluateToText(signs, EvalOptions{}), "Error");
    // The lower side of the limit: 50 levels must still calculate.
    const std::string shallow = std::string(50, '(') + "1" + std::string(50, ')');
    EXPECT_EQ(evaluateToText(shallow, EvalOptions{}), "1");
}

TEST(ExpressionEvaluatorTest, FormatsValuesLikeTheDisplay) {
    EXPECT_EQ(formatCalcResult(0.0), "0");
    // Negative zero compares equal to zero but would print with a sign if its sign bit were
    // followed.
    EXPECT_EQ(formatCalcResult(-0.0), "0");
    EXPECT_EQ(formatCalcResult(1e-300), "1e-300");
    EXPECT_EQ(formatCalcResult(-1.5e-7), "-1.5e-7");
    // Thirteen nines after the point are one more than the 12 digits kept, so rounding carries all
    // the way up to 1.
    EXPECT_EQ(formatCalcResult(0.9999999999999), "1");
    // Rounding to 12 digits carries into a thirteenth place, and the result must still be in plain
    // notation.
    EXPECT_EQ(formatCalcResult(999999999999.7), "1000000000000");
}

} // namespace
} // namespace quorlan::sitting
