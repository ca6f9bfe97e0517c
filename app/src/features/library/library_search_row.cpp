/*
 * Connects the search box and the clear link to the library controller and shows the result of
 * filtering. Typing goes out through setQuery(), and the section brings the resulting view back
 * through setView(), which writes the query, link and count. The box and the controller's query
 * are two copies of one text, so the methods that empty one also reset the other.
 */
#include "features/library/library_search_row.h"

#include "features/library/library_controller.h"
#include "features/library/library_style.h"
#include "features/library/paper_card_texts.h"
#include "uikit/controls/app_link_button.h"
#include "uikit/controls/app_text_field.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>

namespace quorlan {

LibrarySearchRow::LibrarySearchRow(LibraryController &controller, const LibraryStyle &style,
                                   QWidget *parent)
    : QWidget(parent)
    , controller_(controller) {
    setObjectName(QStringLiteral("library.searchRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style.searchRowGap);

    // The clear button and Escape drop the search text only, while the link beside the field drops
    // the other filters too.
    field_ = new AppTextField({
        .hint = QStringLiteral("Search past papers…"),
        .icon = LucideIcon{57681},
        .onChanged = [this](const QString &text) { controller_.setQuery(text.toStdString()); },
        .onClear = [this] { emptySearch(); },
        .onEscape = [this] { emptySearch(); },
        .semanticLabel = QStringLiteral("Search past papers"),
        .look = AppFieldLook::search,
    });
    field_->setObjectName(QStringLiteral("library.search"));
    field_->editor()->setObjectName(QStringLiteral("library.search.editor"));
    field_->setMaximumWidth(style.searchMaxWidth);
    row->addWidget(field_, 1);

    clear_ = new AppLinkButton(
        QStringLiteral("Clear filters"), [this] { clearFilters(); }, style.clearIcon);
    clear_->setObjectName(QStringLiteral("library.clearFilters"));
    row->addWidget(clear_);
    row->addStretch(0);

    count_ = new StyledLabel(QString(), AppText::bodyMuted());
    count_->setObjectName(QStringLiteral("library.count"));
    row->addWidget(count_, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// The box is written only when its text differs from the query. During typing the two normally
// agree, and rewriting the text would disturb the cursor.
void LibrarySearchRow::setView(const LibraryView &view) {
    const QString query = QString::fromStdString(view.filters.query);
    if (field_->text() != query)
        field_->setText(query);
    clear_->setVisible(view.filters.isActive());
    count_->setText(paperCountText(view.shownCount, view.totalCount));
}

// The controller is told directly, so the reset does not depend on setText() reporting a change.
void LibrarySearchRow::emptySearch() {
    field_->setText(QString());
    controller_.setQuery(std::string());
}

// Also called by the section's "No matching papers" panel, so both ways of clearing empty the box
// as well as the filters.
void LibrarySearchRow::clearFilters() {
    field_->setText(QString());
    controller_.clearFilters();
}

} // namespace quorlan
