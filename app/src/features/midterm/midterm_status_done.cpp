/*
 * Shows the end of a midterm: a heading, a card with either a message or a score, and the buttons
 * below. The constructor builds the message and the score block once, both inside the same card,
 * and setResult then picks the visible one and fills it in. It can be called again with a new
 * outcome without rebuilding a widget. cardText reads back whichever of the two is chosen.
 */
#include "features/midterm/midterm_status_done.h"

#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_card.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_status_card.h"
#include "features/midterm/midterm_status_style.h"
#include "features/midterm/midterm_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

MidtermDoneScreen::MidtermDoneScreen(std::optional<MidtermResult> result, bool failed,
                                     std::function<void()> back, std::function<void()> openReport,
                                     QWidget *parent)
    : QWidget(parent) {
    namespace text = midterm_status_text;
    using namespace midterm_palette;
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *content = new QWidget();
    // No lead is passed, so the head ends at the title and the gap before the card is added here.
    QVBoxLayout *column =
        buildStatusCardHead(content, LucideIcon{midterm_status_icons::kCircleCheck},
                            BadgeTone::blue, text::kDoneTitle, QString());
    column->addSpacing(24);

    auto *inside = new QWidget();
    auto *insideColumn = new QVBoxLayout(inside);
    insideColumn->setContentsMargins(0, 0, 0, 0);
    insideColumn->setSpacing(0);
    // Left empty here; setResult supplies the text and the colour.
    message_ = new MidtermText(QStringLiteral("done.message"), QString(),
                               midtermText(14, {.colour = kBody}), Qt::AlignHCenter);
    insideColumn->addWidget(message_);
    score_ = new QWidget();
    auto *scoreColumn = new QVBoxLayout(score_);
    scoreColumn->setContentsMargins(0, 0, 0, 0);
    scoreColumn->setSpacing(4);
    scoreColumn->addWidget(new MidtermText(
        QStringLiteral("done.scoreLabel"), text::kScoreLabel,
        midtermText(12, {.colour = kMuted, .weight = 600, .tracking = 0.025}), Qt::AlignHCenter));
    // The stretches at both ends centre figure and ceiling as a pair, and the bottom alignment
    // sets the smaller text level with the foot of the larger.
    auto *figures = new QHBoxLayout();
    figures->setSpacing(0);
    figures->addStretch(1);
    scoreFigure_ = new MidtermText(QStringLiteral("done.score"), QString(),
                                   midtermText(48, {.weight = 700}), Qt::AlignRight);
    scoreCeiling_ = new MidtermText(QStringLiteral("done.ceiling"), QString(),
                                    midtermText(24, {.colour = kFaint}), Qt::AlignLeft);
    figures->addWidget(scoreFigure_, 0, Qt::AlignBottom);
    figures->addWidget(scoreCeiling_, 0, Qt::AlignBottom);
    figures->addStretch(1);
    scoreColumn->addLayout(figures);
    insideColumn->addWidget(score_);
    // Works on a copy, so the new fill stays with this card.
    MidtermCardStyle cardStyle = MidtermCardStyle::inner();
    cardStyle.fill = style.scoreCardFill;
    column->addWidget(new MidtermCard(inside, cardStyle));

    column->addSpacing(style.actionGap);
    openReport_ = new MidtermButton(QStringLiteral("midterm.done.openReport"), text::kOpenReport,
                                    std::move(openReport),
                                    {.kind = MidtermButtonKind::outline, .expand = true});
    column->addWidget(openReport_);
    column->addSpacing(style.buttonGap);
    // Takes the focus, as the button that setResult never hides.
    back_ = new MidtermButton(QStringLiteral("midterm.done.back"), text::kBack, std::move(back),
                              {.expand = true, .autofocus = true});
    column->addWidget(back_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermFrame(content, style.doneWidth, true));
    // Comes last, when the children exist and have parents: Qt opens a parentless widget as a
    // window of its own when it is made visible.
    setResult(std::move(result), failed);
}

void MidtermDoneScreen::setResult(std::optional<MidtermResult> result, bool failed) {
    namespace text = midterm_status_text;
    // The total is tested for presence, not size, so a released score of 0 still counts as scored.
    const bool scored = result && result->released && result->totalScore;
    score_->setVisible(scored);
    message_->setVisible(!scored);
    // Any result brings the report button, even one whose score is not shown.
    openReport_->setVisible(result.has_value());
    if (scored) {
        scoreFigure_->setText(QString::number(*result->totalScore));
        // A score of 620 with a ceiling of 800 reads "620 / 800". Without a ceiling the text is
        // cleared as well as hidden, because cardText joins both texts whatever their visibility.
        scoreCeiling_->setText(result->scoreCeiling
                                   ? QStringLiteral(" / ") + QString::number(*result->scoreCeiling)
                                   : QString());
        scoreCeiling_->setVisible(result->scoreCeiling.has_value());
        return;
    }
    // The failed flag matters only without a result; a result at hand takes precedence.
    if (!result) {
        message_->setText(failed ? text::kDoneFailed : text::kDoneScoring);
        // The same label serves each call, so both branches set the colour again; otherwise the
        // red of a failure would stay on a later message.
        message_->setColour(failed ? midterm_palette::kRedInk : midterm_palette::kBody);
    } else {
        // Also reached by a released result that carries no total score.
        message_->setText(text::kDoneUnreleased);
        message_->setColour(midterm_palette::kBody);
    }
}

QString MidtermDoneScreen::cardText() const {
    // Asks whether the block would show if this screen did, so the answer holds before the window
    // opens; isVisible would be false until then.
    if (score_->isVisibleTo(this))
        return scoreFigure_->text() + scoreCeiling_->text();
    return message_->text();
}

} // namespace quorlan
