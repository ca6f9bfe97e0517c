/*
 * Shows one list of papers with its filters and keeps every part in step with the library
 * controller. New rows and controller changes both end in refresh(), which asks the controller for
 * a view of the current rows and hands that same view to the search row, the filter bar and the
 * groups. User input takes the opposite way: the parts change the controller, whose signal leads
 * back to refresh(). Opening a paper or its history leaves through the two callbacks given to the
 * groups view.
 */
#include "features/library/library_section.h"

#include "features/library/history_dialog.h"
#include "features/library/library_filter_bar.h"
#include "features/library/library_search_row.h"
#include "features/library/library_style.h"
#include "features/library/open_paper.h"
#include "features/library/paper_groups_view.h"
#include "features/services/app_services.h"
#include "uikit/controls/empty_state.h"

#include <QVBoxLayout>
#include <utility>

namespace quorlan {

LibrarySection::LibrarySection(AppServices &services, const LibraryStyle &style, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , controller_(*services.library) {
    setObjectName(QStringLiteral("library.section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.sectionGap);

    filterBar_ = new LibraryFilterBar(controller_, style);
    column->addWidget(filterBar_);
    searchRow_ = new LibrarySearchRow(controller_, style);
    column->addWidget(searchRow_);

    groups_ = new PaperGroupsView([this](const PaperItem &item) { open(item); },
                                  [this](const PaperItem &item) { showHistory(item); }, style);
    column->addWidget(groups_);

    // Clearing goes through the search row instead of straight to the controller, so the text box
    // is emptied too.
    noMatch_ =
        new EmptyState(style.noMatchIcon, QStringLiteral("No matching papers"),
                       QStringLiteral("Try a different region, year, status, subject, "
                                      "or search."),
                       QStringLiteral("Clear filters"), [this] { searchRow_->clearFilters(); });
    noMatch_->setObjectName(QStringLiteral("library.noMatch"));
    column->addWidget(noMatch_);
    noPapers_ = new EmptyState(style.emptyIcon, QStringLiteral("No past papers yet"),
                               QStringLiteral("Released ZUV papers will appear here once added."));
    noPapers_->setObjectName(QStringLiteral("library.noPapers"));
    column->addWidget(noPapers_);

    connect(&controller_, &LibraryController::changed, this, [this] { refresh(); });
    // Runs before any setRows(), with rows_ still in its default state, so viewFor() has to accept
    // that.
    refresh();
}

void LibrarySection::setRows(PaperRows rows) {
    rows_ = std::move(rows);
    refresh();
}

// The three bodies exclude each other: groups when there are some, otherwise one of two panels.
// The choice uses the view's own filters, so an empty list with region US active offers "Clear
// filters", and with no filter active it says there are no papers yet.
void LibrarySection::refresh() {
    const LibraryView &view = controller_.viewFor(rows_);
    searchRow_->setView(view);
    filterBar_->setView(view);
    const bool empty = view.groups.empty();
    groups_->setVisible(!empty);
    groups_->setGroups(view.groups);
    noMatch_->setVisible(empty && view.filters.isActive());
    noPapers_->setVisible(empty && !view.filters.isActive());
}

void LibrarySection::open(const PaperItem &item) {
    openPaper(services_, this, item.row, item.state);
}

void LibrarySection::showHistory(const PaperItem &item) {
    // The card is the context: a result opens only while it is still shown.
    QWidget *card = groups_->card(item.row.id);
    // Without a card for this paper the section itself serves as the context.
    showHistoryDialog(services_, card ? card : static_cast<QWidget *>(this), item.row);
}

} // namespace quorlan
