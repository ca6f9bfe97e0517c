/*
 * Builds the page once, in the constructor, and changes nothing later. Head and buttons are
 * stacked in a content widget, which a MidtermFrame then wraps to fill the page. Whether a retry
 * callback was given decides the buttons, their look and the focus.
 */
#include "features/midterm/midterm_status_error.h"

#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_frame.h"
#include "features/midterm/midterm_status_card.h"
#include "features/midterm/midterm_status_style.h"

#include <QVBoxLayout>

namespace quorlan {

MidtermErrorScreen::MidtermErrorScreen(const QString &title, const QString &body,
                                       std::function<void()> back, std::function<void()> tryAgain,
                                       QWidget *parent)
    : QWidget(parent) {
    namespace text = midterm_status_text;
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *content = new QWidget();
    QVBoxLayout *column = buildStatusCardHead(
        content, LucideIcon{midterm_status_icons::kCircleAlert}, BadgeTone::red, title, body);
    column->addSpacing(style.actionGap);
    // Read before the callback is moved from below, because a moved-from std::function can't be
    // relied on to tell whether it held anything.
    const bool canRetry = static_cast<bool>(tryAgain);
    if (canRetry) {
        tryAgain_ = new MidtermButton(QStringLiteral("midterm.error.tryAgain"), text::kTryAgain,
                                      std::move(tryAgain),
                                      {.icon = LucideIcon{midterm_status_icons::kRefresh},
                                       .expand = true,
                                       .autofocus = true});
        column->addWidget(tryAgain_);
        column->addSpacing(style.buttonGap);
    }
    // With a retry this button is outlined and leaves the focus to the one above; without one it
    // is primary and focused, and tryAgain_ stays null.
    back_ = new MidtermButton(
        QStringLiteral("midterm.error.back"), text::kBack, std::move(back),
        {.kind = canRetry ? MidtermButtonKind::outline : MidtermButtonKind::primary,
         .expand = true,
         .autofocus = !canRetry});
    column->addWidget(back_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MidtermFrame(content, style.cardWidth, true));
}

} // namespace quorlan
