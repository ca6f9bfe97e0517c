/*
 * Runs a keypad calculator that keeps its whole input as one text, expression_, and evaluates that
 * text afresh after every change. A key tap goes to press(), which edits the text; "=" goes to
 * equals(), which replaces it with its value; the degrees switch flips degrees_. These then call
 * refresh(), which rewrites both display lines and the switch label from the two fields. The
 * widgets are children placed by resizeEvent, while paintEvent draws only the caption and the
 * display frame behind them.
 */
#include "exam/tools/scientific_calculator.h"

#include "exam/runner/runner_style_text.h"
#include "exam/tools/expression_evaluator.h"
#include "exam/tools/scientific_calculator_keys.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace quorlan::sitting {

namespace style = scientific_calculator_style;

namespace {

const QStringList kMonospace = {QStringLiteral("Consolas"), QStringLiteral("Menlo"),
                                QStringLiteral("Monaco"), QStringLiteral("Courier New")};

constexpr int kHeaderHeight = 22;
constexpr int kExpressionHeight = 20;
constexpr int kResultHeight = 32;
constexpr int kRowHeight = 20;
// Includes kEqualsTopGap, so the "=" button itself is 36 high before any free height is added.
constexpr int kEqualsHeight = 40;
constexpr int kEqualsTopGap = 4;

// Picks a key's colours from its label alone. "C" must match exactly; otherwise one digit or dot
// anywhere in the label is enough for the digit look, so "7" and "." get it while "sin" falls
// through to the last.
const style::KeyLook &lookOf(const QString &label) {
    if (label == QStringLiteral("C")) {
        return style::kClearKey;
    }
    for (const QChar c : label) {
        if (c.isDigit() || c == QLatin1Char('.')) {
            return style::kDigitKey;
        }
    }
    return style::kOtherKey;
}

// The degrees switch: "DEG" or "RAD" in a thin rounded frame.
class DegreesSwitch : public RunnerPressable {
public:
    explicit DegreesSwitch(QWidget *parent)
        : RunnerPressable(QStringLiteral("sci.degrees"), parent) {}

protected:
    void paintContent(QPainter &painter, const PressState &state) override {
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts a 1 px pen on whole pixels; on the bare edge it would blur and
        // be cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath frame;
        frame.addRoundedRect(box, style::kSwitchRadius, style::kSwitchRadius);
        if (state.hovered) {
            painter.fillPath(frame, QColor::fromRgba(style::kSwitchHover));
        }
        painter.setPen(
            QPen(QColor::fromRgba(state.focused ? style::kFocusRing : style::kSwitchBorder),
                 state.focused ? 2 : 1));
        painter.drawPath(frame);
        runnerText(12, {.colour = style::kSwitchInk, .height = 16.0 / 12.0, .weight = 700})
            .paint(painter, QRectF(rect()), Qt::AlignCenter, label());
    }
};

} // namespace

CalculatorKeyButton::CalculatorKeyButton(const QString &key, const QString &label,
                                         const style::KeyLook &look, int labelSize, QWidget *parent)
    : RunnerPressable(key, parent)
    , text_(label)
    , look_(look)
    , labelSize_(labelSize) {
    setLabel(label);
}

void CalculatorKeyButton::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, style::kKeyRadius, style::kKeyRadius);
    painter.fillPath(shape, QColor::fromRgba(state.hovered ? look_.hovered : look_.background));
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(style::kFocusRing), 2));
        painter.drawPath(shape);
    } else if (look_.ring) {
        painter.setPen(QPen(QColor::fromRgba(style::kRing), 1));
        painter.drawPath(shape);
    }
    // Gives a 20 px line at any label size. The 20.0 matters: with integers, 20 / 14 would be 1.
    runnerText(labelSize_,
               {.colour = look_.ink, .height = 20.0 / labelSize_, .weight = look_.weight})
        .paint(painter, QRectF(rect()), Qt::AlignCenter, text_);
}

CalculatorDisplayLine::CalculatorDisplayLine(const QString &key, double size, double lineHeight,
                                             int weight, QRgb colour, QWidget *parent)
    : QWidget(parent)
    , size_(size)
    , lineHeight_(lineHeight)
    , weight_(weight)
    , colour_(colour) {
    setObjectName(key);
}

// Unchanged text costs no repaint, which matters because refresh() sets both lines on every key.
// The accessible name carries the text, since painted text alone is invisible to screen readers.
void CalculatorDisplayLine::setText(const QString &text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setAccessibleName(text);
    update();
}

void CalculatorDisplayLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    RunnerTextStyle look;
    look.families = kMonospace;
    look.size = size_;
    look.height = lineHeight_ / size_;
    look.weight = weight_;
    look.colour = colour_;
    // A long expression shows its end, where the keys append.
    painter.setClipRect(rect());
    look.paint(painter, QRectF(rect()), Qt::AlignRight | Qt::AlignVCenter, text_);
}

ScientificCalculator::ScientificCalculator(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("calc.scientific"));
    degreesSwitch_ = new DegreesSwitch(this);
    degreesSwitch_->setOnTap([this] {
        degrees_ = !degrees_;
        refresh();
    });
    expressionLine_ = new CalculatorDisplayLine(QStringLiteral("sci.expr"), 14, 20, 400,
                                                style::kExpressionInk, this);
    resultLine_ = new CalculatorDisplayLine(QStringLiteral("sci.result"), 24, 32, 700,
                                            style::kResultInk, this);
    for (const CalculatorKey &key : calculatorKeys()) {
        auto *button = new CalculatorKeyButton(QStringLiteral("sci.key.") + key.label, key.label,
                                               lookOf(key.label), 14, this);
        // The handler keeps a reference to the key, so the list behind calculatorKeys() has to
        // outlive this widget.
        button->setOnTap([this, &key] { press(key); });
        keys_.push_back(button);
    }
    equals_ = new CalculatorKeyButton(QStringLiteral("sci.equals"), QStringLiteral("="),
                                      style::kEqualsKey, 14, this);
    equals_->setOnTap([this] { equals(); });
    // Has to come after both display lines and the switch exist, because it writes to all three.
    refresh();
}

void ScientificCalculator::press(const CalculatorKey &key) {
    // Inserted text wins over an action. The expression is held as UTF-8 bytes and going back
    // removes one byte, which is a whole character only for ASCII. Going back on an empty
    // expression is skipped, as pop_back() there is undefined.
    if (key.insert) {
        expression_ += key.insert->toStdString();
    } else if (key.action == CalculatorAction::clear) {
        expression_.clear();
    } else if (key.action == CalculatorAction::back && !expression_.empty()) {
        // One character, not one inserted text: "sin(" becomes "sin".
        expression_.pop_back();
    }
    refresh();
}

void ScientificCalculator::equals() {
    // The expression is assigned only once evaluation has succeeded, so a failed "=" leaves the
    // input as typed for correction. After a success, the next digit extends the result instead of
    // starting a new number.
    try {
        const double value = evaluateExpression(expression_, EvalOptions{degrees_});
        // The result becomes the expression, to calculate on with it.
        expression_ = formatCalcResult(value);
    } catch (const ExpressionError &) {
        return;
    }
    refresh();
}

void ScientificCalculator::refresh() {
    const QString label = degrees_ ? QStringLiteral("DEG") : QStringLiteral("RAD");
    degreesSwitch_->setLabel(label);
    const QString expression = QString::fromStdString(expression_);
    // The "0" is only shown, never stored: tapping 5 on an empty expression gives "5", not "05".
    expressionLine_->setText(expression.isEmpty() ? QStringLiteral("0") : expression);
    // Evaluated on every key with no try around it, unlike equals(), so it relies on
    // evaluateToText to return some text for half-typed input such as "sin(".
    resultLine_->setText(expression_.empty() ? QStringLiteral("0")
                                             : QString::fromStdString(evaluateToText(
                                                   expression_, EvalOptions{degrees_})));
    degreesSwitch_->update();
}

// Shared by resizeEvent and paintEvent so that the lines stay inside the frame. The last 2 is a 1
// px border above and below.
QRectF ScientificCalculator::displayBox() const {
    const double top = style::kPadding + kHeaderHeight + style::kHeaderGap;
    const double height = 2 * style::kPadding + kExpressionHeight + kResultHeight + 2;
    return {static_cast<double>(style::kPadding), top, width() - 2.0 * style::kPadding, height};
}

void ScientificCalculator::resizeEvent(QResizeEvent *) {
    const int pad = style::kPadding;
    const int inner = width() - 2 * pad;
    // Measured from "DEG" whatever the label is, so the switch keeps its size when toggled: 8 px
    // of padding on each side plus 2 for the frame.
    const int switchWidth =
        8 + static_cast<int>(runnerText(12, {.weight = 700}).width(QStringLiteral("DEG"))) + 8 + 2;
    degreesSwitch_->setGeometry(width() - pad - switchWidth, pad, switchWidth, kHeaderHeight);
    const QRectF display = displayBox();
    const int lineLeft = static_cast<int>(display.x()) + 1 + pad;
    const int lineWidth = static_cast<int>(display.width()) - 2 - 2 * pad;
    expressionLine_->setGeometry(lineLeft, static_cast<int>(display.y()) + 1 + pad, lineWidth,
                                 kExpressionHeight);
    // Needs the expression line placed first. QRect::bottom() is the last row inside the
    // rectangle, hence the + 1.
    resultLine_->setGeometry(lineLeft, expressionLine_->geometry().bottom() + 1, lineWidth,
                             kResultHeight);
    // The keypad takes what is left: six rows and "=" share the free height
    // equally, "=" 20 px taller than a row.
    const int top = static_cast<int>(display.bottom()) + style::kDisplayGap;
    const int free = height() - pad - top;
    const int fixed = 6 * style::kKeyGap + 6 * kRowHeight + kEqualsHeight;
    // Seven shares: six rows and "=". With 15 px to spare each grows by 2 and 1 px stays unused.
    // If space is short, rows keep their 20 px and run past the bottom edge. The sixes above have
    // to agree with kCalculatorRows, which places "=".
    const int k = std::max(0, (free - fixed) / 7);
    const int rowHeight = kRowHeight + k;
    const double keyWidth =
        (inner - (kCalculatorColumns - 1) * style::kKeyGap) / double(kCalculatorColumns);
    for (std::size_t index = 0; index < keys_.size(); ++index) {
        const int row = static_cast<int>(index) / kCalculatorColumns;
        const int column = static_cast<int>(index) % kCalculatorColumns;
        // Both edges are rounded down from the exact column position and the width is taken
        // between them, so gaps stay equal and rounding never adds up. With a key width of 50.4
        // and a gap of 6, columns start at 0, 56 and 112 and are 50, 50 and 51 wide.
        const int x = pad + static_cast<int>(column * (keyWidth + style::kKeyGap));
        const int nextX = pad + static_cast<int>((column + 1) * (keyWidth + style::kKeyGap));
        keys_[index]->setGeometry(x, top + row * (rowHeight + style::kKeyGap),
                                  nextX - style::kKeyGap - x, rowHeight);
    }
    const int equalsTop = top + kCalculatorRows * (rowHeight + style::kKeyGap);
    equals_->setGeometry(pad, equalsTop + kEqualsTopGap, inner, kEqualsHeight + k - kEqualsTopGap);
}

void ScientificCalculator::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Limited to the left half, as the degrees switch sits at the right of the same row.
    runnerText(11, {.colour = style::kCaption, .height = 1.5, .trackingEm = 0.1, .weight = 700})
        .paint(painter, QRectF(style::kPadding, style::kPadding, width() / 2.0, kHeaderHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SCIENTIFIC"));
    QPainterPath display;
    display.addRoundedRect(displayBox().adjusted(0.5, 0.5, -0.5, -0.5), style::kDisplayRadius,
                           style::kDisplayRadius);
    painter.fillPath(display, QColor::fromRgba(style::kDisplayBackground));
    painter.setPen(QPen(QColor::fromRgba(style::kDisplayBorder), 1));
    painter.drawPath(display);
}

} // namespace quorlan::sitting
