#pragma once

#include "exam/runner/question_navigator_style.h"
#include "exam/runner/runner_icons_glyph.h"

#include <QWidget>

namespace quorlan::sitting {

// One item of a grid's legend: a symbol, then its words.
QWidget *legendItem(QWidget *symbol, const QString &text,
                    const QuestionNavigatorStyle &style = QuestionNavigatorStyle::standard());
// A legend glyph at the legend's glyph size, filled when `fill`.
QWidget *legendGlyph(const LucideGlyph &glyph, QRgb colour, bool fill,
                     const QuestionNavigatorStyle &style = QuestionNavigatorStyle::standard());

// A static line of runner text; not tappable.
class RunnerLabel : public QWidget {
    Q_OBJECT

public:
    RunnerLabel(const QString &text, const RunnerTextStyle &style, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    // Cut with an ellipsis rather than widen its parent.
    void setElided(bool elided);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    RunnerTextStyle style_;
    bool elided_ = false;
};

// A thin horizontal line between a card's sections.
QWidget *dividerLine(QRgb colour, QWidget *parent = nullptr);

} // namespace quorlan::sitting
