/*
 * Reads one question's state out of the exam session and paints it as a pressable square. The
 * state is pushed in: a cell keeps a copy and repaints from it, so after the session changes the
 * state has to be computed and set again. The same value drives the spoken label, the selected
 * flag and the painting, which keeps the three in step.
 */
#include "exam/runner/question_navigator_cell.h"

#include "exam/engine/session/exam_session.h"
#include "exam/runner/exam_header_focus_ring.h"
#include "exam/runner/runner_icons_painter.h"

#include <QPainter>
#include <QStringList>

namespace quorlan::sitting {

QuestionCellState cellStateFor(const ExamSession &session, std::int64_t index) {
    const auto &questions = session.questions();
    // An index outside the module yields the all-false state, which reads as unanswered and not
    // current.
    if (index < 0 || index >= static_cast<std::int64_t>(questions.size()))
        return {};
    const auto id = questions[static_cast<std::size_t>(index)].id;
    const auto answer = session.answerFor(id);
    // An answer that is present but empty, such as one that was cleared, counts as unanswered.
    return {.answered = answer && !answer->empty(),
            .flagged = session.isFlagged(id),
            .current = index == session.currentIndex()};
}

QString cellLabel(int number, const QuestionCellState &state) {
    QStringList parts{QStringLiteral("Question %1").arg(number),
                      state.answered ? QStringLiteral("answered") : QStringLiteral("unanswered")};
    if (state.flagged)
        parts << QStringLiteral("marked for review");
    if (state.current)
        parts << QStringLiteral("current");
    return parts.join(QStringLiteral(", "));
}

QuestionCell::QuestionCell(int index, QWidget *parent, const QuestionNavigatorStyle &style)
    : RunnerPressable(QStringLiteral("cell.%1").arg(index), parent)
    , style_(style)
    , index_(index) {
    // With the standard style this is 40 + 6 * 2 = 52, leaving room for the flag to hang past the
    // square without being clipped by the widget.
    const int side = static_cast<int>(style.cell + style.cellFlagOutside * 2);
    setFixedSize(side, side);
    // Gives the cell a label from the start; index 0 reads "Question 1, unanswered".
    setState({});
}

void QuestionCell::setState(const QuestionCellState &state) {
    state_ = state;
    setLabel(cellLabel(number(), state));
    setSelected(state.current);
    update();
}

QRectF QuestionCell::square() const {
    return {overhang(), overhang(), style_.cell, style_.cell};
}

void QuestionCell::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square();
    QRgb ink = style_.cellNumber;
    if (state_.answered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.cellAnswered));
        painter.drawRoundedRect(box, style_.cellRadius, style_.cellRadius);
        ink = style_.cellAnsweredNumber;
    } else {
        painter.fillPath(
            CssBorderBox::dashes(box, style_.cellRadius),
            QColor::fromRgba(state.hovered ? style_.cellLineHovered : style_.cellLine));
    }
    RunnerTextStyle number = style_.number.withColour(ink);
    // The style here is a local copy, so the underline does not leak into the other cells' shared
    // style.
    if (state_.current)
        number.decoration = RunnerTextDecoration::underline;
    number.paint(painter, box, Qt::AlignCenter, QString::number(this->number()));
    if (state_.flagged) {
        const double flag = style_.cellFlag;
        // In the standard 52-wide widget the square spans 6 to 46, so the flag starts at x = 46 +
        // 6 - 14 = 38 and y = 0 and ends exactly at the right edge.
        const QRectF flagBox(box.right() + style_.cellFlagOutside - flag,
                             box.top() - style_.cellFlagOutside, flag, flag);
        LucidePainter(lucide::kFlag, style_.flag, style_.flag).paint(painter, flagBox);
    }
    // The ring's box lies 3 outside the square, within the overhang of 6, and the radius grows by
    // the same 3 to keep the corners concentric.
    if (state.focused)
        paintFocusRing(painter, box.adjusted(-3, -3, 3, 3), style_.cellRadius + 3);
}

UnansweredSwatch::UnansweredSwatch(double radius, QWidget *parent,
                                   const QuestionNavigatorStyle &style)
    : CssBorderBox(style.cellLine, radius, nullptr, parent) {
    setFixedSize(static_cast<int>(style.swatch), static_cast<int>(style.swatch));
    setAccessibleName(QStringLiteral("Unanswered"));
}

} // namespace quorlan::sitting
