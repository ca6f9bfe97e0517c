#pragma once

#include "exam/runner/runner_style_pressable.h"
#include "exam/tools/scientific_calculator_style.h"

#include <QWidget>
#include <string>
#include <vector>

namespace quorlan::sitting {

struct CalculatorKey;

// One keypad key: a label on a rounded box in one of the key looks.
class CalculatorKeyButton : public RunnerPressable {
    Q_OBJECT

public:
    CalculatorKeyButton(const QString &key, const QString &label,
                        const scientific_calculator_style::KeyLook &look, int labelSize,
                        QWidget *parent);

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    QString text_;
    scientific_calculator_style::KeyLook look_;
    int labelSize_;
};

// A right-aligned line of the display; its text is also its semantic label.
class CalculatorDisplayLine : public QWidget {
    Q_OBJECT

public:
    CalculatorDisplayLine(const QString &key, double size, double lineHeight, int weight,
                          QRgb colour, QWidget *parent);

    void setText(const QString &text);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    double size_;
    double lineHeight_;
    int weight_;
    QRgb colour_;
};

// The built-in calculator: a keypad that builds an expression (no typing),
// a display of the expression and its live result, and a degrees switch.
// Its expression and angle unit last only while it is shown.
class ScientificCalculator : public QWidget {
    Q_OBJECT

public:
    explicit ScientificCalculator(QWidget *parent = nullptr);

    const std::string &expression() const { return expression_; }
    bool degrees() const { return degrees_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void press(const CalculatorKey &key);
    void equals();
    void refresh();
    QRectF displayBox() const;

    std::string expression_;
    bool degrees_ = true;
    RunnerPressable *degreesSwitch_;
    CalculatorDisplayLine *expressionLine_;
    CalculatorDisplayLine *resultLine_;
    std::vector<CalculatorKeyButton *> keys_;
    CalculatorKeyButton *equals_;
};

} // namespace quorlan::sitting
