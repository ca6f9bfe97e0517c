#include "features/library/library_screen.h"

#include "features/home/home_controller.h"
#include "features/library/library_no_data.h"
#include "features/library/library_search_row.h"
#include "features/library/library_section.h"
#include "features/library/library_style.h"
#include "features/services/app_services.h"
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
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("library.scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    // The column is centred and no wider than the content width.
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(style_.pagePadding);
    auto *page = new QWidget;
    page->setMaximumWidth(style_.maxContentWidth);
    centre->addWidget(page, 1);
    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    heading_ = new PageHeading(QStringLiteral("SIMULATION"), QStringLiteral("Past papers"),
                               PageHeading::Look{});
    heading_->setObjectName(QStringLiteral("library.heading"));
    column_->addWidget(heading_);
    column_->addSpacing(style_.headingGap);
    auto *intro = new StyledLabel(QStringLiteral("Full ZUV sections, timed like test day."),
                                  AppText::bodyMuted());
    intro->setObjectName(QStringLiteral("library.intro"));
    column_->addWidget(intro);
    column_->addSpacing(style_.introGap);

    noData_ = new LibraryNoData(*services_.home, style_);
    column_->addWidget(noData_);
    section_ = new LibrarySection(services_, style_);
    column_->addWidget(section_);
    column_->addStretch(1);
    scroll_->setWidget(canvas);

    connect(services_.home, &HomeController::changed, this, [this] { followHome(); });
    followHome();
}

void LibraryScreen::setBanners(QWidget *banners) {
    if (banners_ == banners)
        return;
    delete banners_;
    banners_ = banners;
    if (banners_)
        column_->insertWidget(0, banners_);
}

AppTextField *LibraryScreen::searchField() const {
    return section_->searchRow()->field();
}

void LibraryScreen::focusSearch() {
    AppTextField *field = searchField();
    if (!field->isVisible())
        return;
    // The box sits a tenth of the viewport below the top.
    const int top = field->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    scroll_->verticalScrollBar()->setValue(top - scroll_->viewport()->height() / 10);
    field->editor()->setFocus(Qt::ShortcutFocusReason);
}

void LibraryScreen::followHome() {
    HomeController &home = *services_.home;
    const std::optional<HomeResponse> &reply = home.home();
    noData_->setVisible(!reply);
    section_->setVisible(reply.has_value());
    if (!reply) {
        showingReply_ = false;
        noData_->refresh();
        return;
    }
    if (showingReply_ && shownFetchedAt_ == home.fetchedAt() && shownEtag_ == home.etag())
        return;
    showingReply_ = true;
    shownFetchedAt_ = home.fetchedAt();
    shownEtag_ = home.etag();
    section_->setRows(std::make_shared<const std::vector<PastpaperRow>>(reply->pastpapers));
}

} // namespace quorlan
