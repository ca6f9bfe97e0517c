/*
 * Builds a fixed page that leads only to the result: a red head with the reason, then one focused
 * button, all inside a MidtermFrame.
 */
#include "features/midterm/midterm_status_terminated.h"

#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_status_card.h"
#include "features/midterm/midterm_status_style.h"

#include <QVBoxLayout>

namespace quorlan {

MidtermTerminatedScreen::MidtermTerminatedScreen(std::function<void()> seeResult, QWidget *parent)
    : QWidget(parent) {
    namespace text = midterm_status_text;
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *content = new QWidget();
    QVBoxLayout *column =
        buildStatusCardHead(content, LucideIcon{midterm_status_icons::kShieldAlert}, BadgeTone::red,
                            text::kTerminatedTitle, text::kTerminatedLead);
    column->addSpacing(style.actionGap);
    // What follows the press is wholly the caller's: the page neither loads the result nor hides
    // itself.
    seeResult_ = new MidtermButton(QStringLiteral("midterm.terminated.seeResult"), text::kSeeResult,
                                   std::move(seeResult), {.expand = true, .autofocus = true});
    column->addWidget(seeResult_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The last argument is false here but true on the error, moved and update pages; mind the
    // difference when copying between them.
    layout->addWidget(new MidtermFrame(content, style.cardWidth, false));
}

} // namespace quorlan
