/*
 * Assembles the page in one scrolling column and switches it between the no-data widget and the
 * library section. Each change signal of the home controller runs followHome(), which shows the
 * side that fits and passes rows on only when the reply is a different one. Banners come from
 * outside through setBanners() and live in a slot that stays hidden while empty. The search
 * shortcut reaches through the section to its search field.
 */
#include "features/library/library_screen.h"

#include "features/home/home_controller.h"
#include "features/library/library_no_data.h"
#include "features/library/library_search_row.h"
#include "features/library/library_section.h"
#include "features/library/library_style.h"
#include "features/services/app_services.h"
#include "features/shell/shell_page.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/controls/page_heading.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

namespace quorlan {

LibraryScreen::LibraryScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , style_(LibraryStyle::standard()) {
    setObjectName(QStringLiteral("library.page"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    heading_ = new PageHeading(QStringLiteral("SIMULATION"), QStringLiteral("Past papers"),
                               PageHeading::Look{});
    heading_->setObjectName(QStringLiteral("library.heading"));
    auto *intro = new StyledLabel(QStringLiteral("Full ZUV sections, timed like test day."),
                                  AppText::bodyMuted());
    intro->setObjectName(QStringLiteral("library.intro"));
    intro->setContentsMargins(0, style_.headingGap, 0, style_.introGap);
    noData_ = new LibraryNoData(*services_.home, style_);
    section_ = new LibrarySection(services_, style_);

    // The home screen's banners go into this slot, above the heading.
    bannerSlot_ = new QWidget;
    bannerSlot_->setObjectName(QStringLiteral("library.banners"));
    auto *slot = new QVBoxLayout(bannerSlot_);
    slot->setContentsMargins(0, 0, 0, style_.sectionGap);
    // A visible empty slot would still take up its bottom margin above the heading.
    bannerSlot_->hide();

    scroll_ = new ShellPage({bannerSlot_, heading_, intro, noData_, section_},
                            style_.maxContentWidth, style_.pagePadding);
    scroll_->setObjectName(QStringLiteral("library.scroll"));
    outer->addWidget(scroll_);

    connect(services_.home, &HomeController::changed, this, [this] { followHome(); });
    // The signal reports later changes only, so a reply that is already there has to be picked up
    // here.
    followHome();
}

// The page takes over the widget: the layout gives it the slot as parent, and the next different
// widget, or null, deletes it. Passing the current one again must return early, or it would be
// deleted and then added.
void LibraryScreen::setBanners(QWidget *banners) {
    if (banners_ == banners)
        return;
    delete banners_;
    banners_ = banners;
    if (banners_)
        bannerSlot_->layout()->addWidget(banners_);
    bannerSlot_->setVisible(banners_ != nullptr);
}

AppTextField *LibraryScreen::searchField() const {
    return section_->searchRow()->field();
}

void LibraryScreen::focusSearch() {
    AppTextField *field = searchField();
    // The field is hidden together with the section before the first reply, and then there is
    // nothing to scroll to.
    if (!field->isVisible())
        return;
    // The box sits a tenth of the viewport below the top.
    const int top = field->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    // With the field at 700 and a viewport 600 high the bar goes to 640, leaving 60 above the box.
    // The scroll bar clamps values outside its range.
    scroll_->verticalScrollBar()->setValue(top - scroll_->viewport()->height() / 10);
    field->editor()->setFocus(Qt::ShortcutFocusReason);
}

void LibraryScreen::followHome() {
    HomeController &home = *services_.home;
    const std::optional<HomeResponse> &reply = home.home();
    noData_->setVisible(!reply);
    section_->setVisible(reply.has_value());
    if (!reply) {
        // Forgetting the shown reply makes the next one count as new, even with an equal fetch
        // time and tag.
        showingReply_ = false;
        noData_->refresh();
        return;
    }
    // The controller also signals changes that leave the reply alone. Returning here avoids
    // copying the rows and rebuilding the view for those.
    if (showingReply_ && shownFetchedAt_ == home.fetchedAt() && shownEtag_ == home.etag())
        return;
    showingReply_ = true;
    shownFetchedAt_ = home.fetchedAt();
    shownEtag_ = home.etag();
    // The section gets its own immutable copy, so it does not depend on the controller's reply
    // staying in place.
    section_->setRows(std::make_shared<const std::vector<PastpaperRow>>(reply->pastpapers));
}

} // namespace quorlan
