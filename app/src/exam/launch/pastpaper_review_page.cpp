/*
 * Stacks the header, the island's view and the footer in one column without gaps, handing the exit
 * action to the header and the back and next actions to the footer.
 */
#include "exam/launch/pastpaper_review_page.h"

#include "exam/launch/pastpaper_review_header.h"
#include "exam/runner/runner_style_color_rule.h"
#include "island/island_host.h"

#include <QVBoxLayout>

namespace quorlan::sitting {

PastpaperReviewPage::PastpaperReviewPage(const QString &title, island::IslandHost &host,
                                         Actions actions, QWidget *parent,
                                         const PastpaperReviewStyle &style)
    : QWidget(parent) {
    setObjectName(QStringLiteral("qreview.page"));
    // Each callback is moved out of actions into one bar, so actions must not be used for it
    // afterwards.
    header_ = new PastpaperReviewHeader(title, std::move(actions.exit), this, style);
    islandView_ = host.buildView(this);
    islandView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    footer_ =
        new PastpaperReviewFooter(std::move(actions.back), std::move(actions.next), this, style);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(new ZuvColorRule(this));
    // Only the view has a stretch factor, so spare height goes to it and not to the bars.
    column->addWidget(islandView_, 1);
    column->addWidget(new ZuvColorRule(this));
    column->addWidget(footer_);
}

} // namespace quorlan::sitting
