/*
 * Builds a fixed page with a single way on: the head with the moved title and lead, one focused
 * back button, and a MidtermFrame around both.
 */
#include "features/midterm/midterm_status_moved.h"

#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_status_card.h"
#include "features/midterm/midterm_status_style.h"

#include <QVBoxLayout>

namespace quorlan {

MidtermSessionMovedScreen::MidtermSessionMovedScreen(std::function<void()> back, QWidget *parent)
    : QWidget(parent) {
    namespace text = midterm_status_text;
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *content = new QWidget();
    QVBoxLayout *column = buildStatusCardHead(content, LucideIcon{midterm_status_icons::kAppWindow},
                                              BadgeTone::blue, text::kMovedTitle, text::kMovedLead);
    column->addSpacing(style.actionGap);
    // The callback goes straight into the button; the page keeps no copy and does nothing itself
    // on a press, so leaving is up to the caller.
    back_ = new MidtermButton(QStringLiteral("midterm.moved.back"), text::kBack, std::move(back),
                              {.expand = true, .autofocus = true});
    column->addWidget(back_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermFrame(content, style.cardWidth, true));
}

} // namespace quorlan
