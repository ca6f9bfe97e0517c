/*
 * Paints one fixed-size square whose border and number share the outcome's colour, with a flag in
 * the top right corner if the question was marked. The constructor copies what painting needs from
 * the question, so the cell doesn't depend on that object afterwards. Hover and press change only
 * the fill.
 */
#include "features/results/question_cell.h"

#include "features/results/result_style.h"
#include "features/results/result_texts.h"
#include "uikit/theme/app_text.h"

#include <QPainter>
#include <QPainterPath>

namespace quorlan {

QuestionCell::QuestionCell(const QuestionResult &question, TapHandler onOpen, QWidget *parent)
    : Pressable(parent)
    , style_(ResultStyle::standard())
    , number_(QString::number(question.order))
    , outcome_(question.outcome())
    , flagged_(question.wasFlagged) {
    setObjectName(QStringLiteral("resultQuestion-%1").arg(question.id));
    setToolTip(questionTooltip(question));
    setSemanticLabel(questionAccessibleLabel(question));
    setFocusRingRadius(style_.cellRadius);
    setFixedSize(sizeHint());
    setOnTap(std::move(onOpen));
}

// Skipped leaves the switch and takes the final return, which also covers a value outside the
// enum.
QRgb QuestionCell::outcomeColour() const {
    switch (outcome_) {
    case QuestionOutcome::correct:
        return style_.correct;
    case QuestionOutcome::incorrect:
        return style_.toReview;
    case QuestionOutcome::skipped:
        break;
    }
    return style_.skipped;
}

QSize QuestionCell::sizeHint() const {
    return {style_.cellSide, style_.cellSide};
}

void QuestionCell::paintContent(QPainter &painter, const PressableState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box shrinks by half the border to keep the stroke
    // inside the widget: with side 40 and border 1.5 it runs from 0.75 to 39.25.
    const double inset = style_.cellBorderWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QColor colour = QColor::fromRgba(outcomeColour());
    painter.setPen(QPen(colour, style_.cellBorderWidth));
    painter.setBrush(
        QColor::fromRgba(state.hovered || state.pressed ? style_.cellHoverFill : style_.cellFill));
    painter.drawRoundedRect(box, style_.cellRadius, style_.cellRadius);
    AppText::cardTitle()
        .withColour(outcomeColour())
        .paint(painter, font(), box, Qt::AlignCenter, number_);
    if (flagged_) {
        const double side = style_.cellFlagSize;
        const double from = style_.cellFlagInset;
        // With those numbers, flag size 11 and inset 3, the flag's left edge is 39.25 - 11 - 3 =
        // 25.25 and its top 3.75.
        const QRectF corner(box.right() - side - from, box.top() + from, side, side);
        style_.flagIcon.paint(painter, corner, side, style_.flag);
    }
}

} // namespace quorlan
