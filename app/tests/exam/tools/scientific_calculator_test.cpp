// The built-in calculator driven from its keys: key sequences as a table
// with the expression and live result they leave, and its picture.
#include "app_look.h"
#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/floating_panel.h"
#include "exam/tools/scientific_calculator.h"
#include "test_output.h"
#include "tools_test_support.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

// A case gives its unit only when it must end outside the default, so just the radians row and the
// one that toggles twice spell it out.
struct Row {
    std::vector<QString> keys; // key names after "sci.key.", or "=" and "deg"
    QString expression;
    QString result;
    QString unit = QStringLiteral("DEG");
};

// Activates the button found by its object name, so no mouse or focus is involved: "7" becomes
// "sci.key.7", while "=" and "deg" map to names without that prefix. The assertion leaves only
// this helper, so after a missing key the caller goes on to its next one.
void press(ScientificCalculator &calculator, const QString &name) {
    QString key = QStringLiteral("sci.key.") + name;
    if (name == QStringLiteral("=")) {
        key = QStringLiteral("sci.equals");
    } else if (name == QStringLiteral("deg")) {
        key = QStringLiteral("sci.degrees");
    }
    auto *button = calculator.findChild<RunnerPressable *>(key);
    ASSERT_NE(button, nullptr) << key.toStdString();
    button->activate();
}

// The key must name a display line the calculator has, because the found child is used directly.
QString line(const ScientificCalculator &calculator, const char *key) {
    return calculator.findChild<CalculatorDisplayLine *>(QString::fromLatin1(key))->text();
}

TEST(ScientificCalculatorTest, KeySequencesLeaveTheirExpressionAndResult) {
    const QString minus = QStringLiteral("\u2212");
    const QString back = QStringLiteral("\u232B");
    // Some rows pin down easily broken rules. Backspace after "sin" removes one character, the
    // bracket that the key added. In "5!-20%" the percent is a plain hundredth, so 120 - 0.2 gives
    // 119.8, not 120 less a fifth. Equals replaces the expression with its value, but a failing
    // one such as "1/0" stays as typed. The text "1e+21" is itself an Error when read back, so a
    // second equals leaves it alone.
    const std::vector<Row> table = {
        {{}, "0", "0"},
        {{"2", "+", "3"}, "2+3", "5"},
        {{"2", "+", "3", "="}, "5", "5"},
        {{"sin", "3", "0", ")"}, "sin(30)", "0.5"},
        {{"sin", "3", "0", ")", "deg"}, "sin(30)", "-0.988031624093", "RAD"},
        {{"sin", "3", "0"}, "sin(30", "Error"},
        {{"sin", "3", "0", "="}, "sin(30", "Error"},
        {{back}, "0", "0"},
        {{"sin", back}, "sin", "Error"},
        {{"7", "\u00D7", "6", "C"}, "0", "0"},
        {{"1", "0", "^", "2", "1", "="}, "1e+21", "Error"},
        {{"1", "0", "^", "2", "1", "=", "="}, "1e+21", "Error"},
        {{"1", "\u00F7", "0"}, "1/0", "Error"},
        {{"1", "\u00F7", "0", "="}, "1/0", "Error"},
        {{"\u221A", "1", "6", ")", "="}, "4", "4"},
        {{"2", "\u00D7", "\u03C0"}, "2*pi", "6.28318530718"},
        {{"5", "!", minus, "2", "0", "%"}, "5!-20%", "119.8"},
        {{"ln", "e", ")"}, "ln(e)", "1"},
        {{"log", "1", "0", "0", "0", ")"}, "log(1000)", "3"},
        {{"(", "1", ".", "5", ")", "^", "2"}, "(1.5)^2", "2.25"},
        {{"8", "=", "\u00D7", "2", "="}, "16", "16"},
        {{"deg", "deg"}, "0", "0", "DEG"},
    };
    for (const Row &row : table) {
        // A new calculator for each row keeps expression and unit from leaking into the next, and
        // lets the row without keys check the starting state.
        ScientificCalculator calculator;
        for (const QString &key : row.keys) {
            press(calculator, key);
        }
        EXPECT_EQ(line(calculator, "sci.expr"), row.expression) << row.expression.toStdString();
        EXPECT_EQ(line(calculator, "sci.result"), row.result) << row.expression.toStdString();
        // The unit is read from the label of the key that switches it.
        EXPECT_EQ(calculator.findChild<RunnerPressable *>(QStringLiteral("sci.degrees"))->label(),
                  row.unit);
    }
}

TEST(ScientificCalculatorTest, KeysWorkFromTheKeyboard) {
    ScientificCalculator calculator;
    auto *seven = calculator.findChild<RunnerPressable *>(QStringLiteral("sci.key.7"));
    ASSERT_NE(seven, nullptr);
    // The mask picks out the Tab bit, so a policy that also accepts clicks still passes.
    EXPECT_EQ(seven->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return goes straight to the key, which enters its own digit; it does not act as equals
    // there.
    QCoreApplication::sendEvent(seven, &enter);
    EXPECT_EQ(calculator.expression(), "7");
}

TEST(ScientificCalculatorTest, DrawsInItsPanel) {
    test::useAppLook();
    QWidget window;
    window.resize(500, 620);
    test::paintBackdrop(window);
    FloatingPanelConfig config;
    config.title = QStringLiteral("Scientific Calculator");
    config.initialRect = QRectF(20, 20, 460, 560);
    config.minSize = QSizeF(360, 420);
    config.dark = true;
    config.panelKey = QStringLiteral("panel.calculator");
    auto *calculator = new ScientificCalculator;
    new FloatingPanel(config, calculator, &window);
    // The names are decoded as UTF-8 because the multiplication sign takes more than one byte
    // there; read as Latin-1 it would match no button. In degrees the picture shows sin(30)*2,
    // which is 1.
    for (const char *key : {"sin", "3", "0", ")", "\u00D7", "2"}) {
        press(*calculator, QString::fromUtf8(key));
    }
    EXPECT_TRUE(
        window.grab().save(qn::test::testOutputPath(QStringLiteral("scientific-calculator.png"))));
}

} // namespace
} // namespace quorlan::sitting
