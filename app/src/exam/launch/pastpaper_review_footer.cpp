/*
 * Shows where the reader is in a past paper's review, with buttons to move back and forward. A new
 * position enters through the footer, which hands it to the text line and decides from it which
 * buttons have an action. The line builds its text as styled runs, and its size, its painting and
 * its accessible name all come from those same runs, so they cannot disagree.
 */
#include "exam/launch/pastpaper_review_footer.h"

#include "exam/launch/pill_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

// Without an answer, isCorrect is ignored. An answer that is present but empty still counts as
// answered.
ReviewOutcome reviewOutcomeOf(const std::optional<std::string> &studentAnswer, bool isCorrect) {
    if (!studentAnswer)
        return ReviewOutcome::notAnswered;
    return isCorrect ? ReviewOutcome::correct : ReviewOutcome::incorrect;
}

ReviewPositionLine::ReviewPositionLine(QWidget *parent, const PastpaperReviewStyle &style)
    : QWidget(parent)
    , style_(style) {
    setObjectName(QStringLiteral("qreview.position"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void ReviewPositionLine::setPosition(const ReviewPosition &position) {
    if (position == position_)
        return;
    position_ = position;
    setAccessibleName(text());
    // The text's width changes with the numbers and the outcome, so the layout has to ask for the
    // size again.
    updateGeometry();
    update();
}

// Built afresh from the position on each call. Number 3 of 27 in module 2, answered correctly,
// gives "Question 3 of 27", "   Module 2 · " and "Correct", each in its own style.
std::vector<ReviewPositionLine::Run> ReviewPositionLine::runs() const {
    const RunnerTextStyle bold =
        runnerText(style_.textSize, {.colour = style_.ink, .weight = style_.positionWeight});
    const RunnerTextStyle module = runnerText(style_.textSize, {.colour = style_.moduleColour});
    QString outcome;
    // The starting colour is the one for a question not answered, so that case below sets only its
    // text.
    QRgb outcomeColour = style_.notAnsweredColour;
    switch (position_.outcome) {
    case ReviewOutcome::correct:
        outcome = QStringLiteral("Correct");
        outcomeColour = style_.correctColour;
        break;
    case ReviewOutcome::incorrect:
        outcome = QStringLiteral("Incorrect");
        outcomeColour = style_.incorrectColour;
        break;
    case ReviewOutcome::notAnswered:
        outcome = QStringLiteral("Not answered");
        break;
    }
    return {
        {QStringLiteral("Question %1 of %2").arg(position_.number).arg(position_.count), bold},
        {QStringLiteral("   Module %1 · ").arg(position_.moduleNumber), module},
        {outcome, bold.withColour(outcomeColour)},
    };
}

QString ReviewPositionLine::text() const {
    QString whole;
    for (const Run &run : runs())
        whole += run.text;
    return whole;
}

QSize ReviewPositionLine::sizeHint() const {
    double width = 0;
    double height = 0;
    for (const Run &run : runs()) {
        width += run.style.width(run.text);
        height = std::max(height, run.style.lineHeight());
    }
    // Rounded up so that no fraction of a glyph is lost: a width of 210.2 becomes 211.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QSize ReviewPositionLine::minimumSizeHint() const {
    // The line may be cut on a narrow window rather than push the buttons out.
    return QSize(0, sizeHint().height());
}

void ReviewPositionLine::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The runs are painted without clipping of their own, so this keeps a line narrower than its
    // text inside the widget.
    painter.setClipRect(rect());
    double x = 0;
    for (const Run &run : runs()) {
        const double width = run.style.width(run.text);
        // Whitespace at the run's ends is kept: the module run starts with it.
        run.style.paint(painter, QRectF(x, 0, width + 1, height()),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, run.text);
        // Advances by the measured width, without the spare pixel given to the rectangle, so no
        // gaps build up between runs.
        x += width;
    }
}

PastpaperReviewFooter::PastpaperReviewFooter(std::function<void()> onBack,
                                             std::function<void()> onNext, QWidget *parent,
                                             const PastpaperReviewStyle &style)
    : QWidget(parent)
    , style_(style)
    , onBack_(std::move(onBack))
    , onNext_(std::move(onNext)) {
    setFixedHeight(static_cast<int>(std::ceil(style_.footerHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    line_ = new ReviewPositionLine(this, style_);
    // Both buttons are made without an action; setPosition() gives them theirs.
    back_ = new RunnerPillButton(QStringLiteral("Back"), {}, false, QStringLiteral("qreview.back"),
                                 this);
    next_ = new RunnerPillButton(QStringLiteral("Next"), {}, true, QStringLiteral("qreview.next"),
                                 this);

    auto *row = new QHBoxLayout(this);
    const int padding = static_cast<int>(style_.paddingX);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(static_cast<int>(style_.gap));
    // Only the line stretches: it takes the spare width and the buttons stay at the right.
    row->addWidget(line_, 1, Qt::AlignVCenter);
    row->addWidget(back_, 0, Qt::AlignVCenter);
    row->addWidget(next_, 0, Qt::AlignVCenter);
    // Must come after the line and both buttons exist, since it uses all three.
    setPosition(ReviewPosition{});
}

void PastpaperReviewFooter::setPosition(const ReviewPosition &position) {
    line_->setPosition(position);
    // A pill without an action is disabled: faded, out of the tab order.
    back_->setOnTap(position.number > 1 ? onBack_ : RunnerPressable::TapHandler{});
    // At 1 of 5 only Next has an action, at 5 of 5 only Back, and at 1 of 1 neither. The stored
    // callbacks are copied, so a button can get its action back later.
    next_->setOnTap(position.number < position.count ? onNext_ : RunnerPressable::TapHandler{});
}

void PastpaperReviewFooter::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
}

} // namespace quorlan::sitting
