/*
 * Lays out groups as a header over a grid of equal-width cards and keeps the widgets across
 * updates. setGroups matches headers by label and count and cards by paper id, records the result
 * in shown_, hides what is left over and then places the rest. The one routine arrange both
 * measures and places from shown_, so heightForWidth and the real layout follow the same
 * arithmetic. A resize only places the widgets again.
 */
#include "features/library/paper_groups_view.h"

#include "features/library/library_style.h"
#include "uikit/controls/group_header.h"

#include <algorithm>
#include <set>
#include <utility>

namespace quorlan {

namespace {
// The label and count a header was made with.
constexpr const char *kHeaderKey = "libraryGroupKey";
} // namespace

// The style is held by reference and read again at every layout, so it has to outlive the view.
PaperGroupsView::PaperGroupsView(BookletCard::ItemHandler onOpen,
                                 BookletCard::ItemHandler onHistory, const LibraryStyle &style,
                                 QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , onOpen_(std::move(onOpen))
    , onHistory_(std::move(onHistory)) {
    setObjectName(QStringLiteral("library.groups"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PaperGroupsView::columnsFor(int width, const LibraryStyle &style) {
    // A row of n cards has n - 1 gaps, so one gap is added before dividing by a unit that counts
    // card and gap together. With a gap of 16 and a unit of 300, 584 pixels give two columns, if
    // the maximum allows, and 583 give one.
    return std::clamp((width + style.gridGap) / style.gridColumnUnit, 1, style.maxColumns);
}

void PaperGroupsView::setGroups(const std::vector<PaperGroup> &groups) {
    // A header carries its count from birth: one whose label and count
    // still hold is kept, the others go.
    std::map<QString, GroupHeader *> unused;
    for (GroupHeader *header : headers_)
        unused.emplace(header->property(kHeaderKey).toString(), header);
    headers_.clear();
    shown_.clear();

    std::set<std::int64_t> visible;
    for (const PaperGroup &group : groups) {
        const QString label = QString::fromStdString(group.label);
        const int count = static_cast<int>(group.items.size());
        const QString key = label + QLatin1Char('\n') + QString::number(count);
        GroupHeader *header = nullptr;
        if (const auto kept = unused.find(key); kept != unused.end()) {
            header = kept->second;
            // Taken out of unused, the header counts as kept; what remains there after the loop is
            // discarded.
            unused.erase(kept);
        } else {
            header = new GroupHeader(label, count, this);
            header->setObjectName(QStringLiteral("library.group"));
            header->setProperty(kHeaderKey, key);
        }
        header->show();
        headers_.push_back(header);
        Shown entry{header, {}};
        for (const PaperItem &item : group.items) {
            // A reference into the map: an unknown id gets a null entry, which the new card then
            // fills for later updates.
            BookletCard *&card = cards_[item.row.id];
            if (card)
                card->setItem(item);
            else
                card = new BookletCard(item, onOpen_, onHistory_, style_, this);
            card->show();
            visible.insert(item.row.id);
            entry.cards.push_back(card);
        }
        shown_.push_back(std::move(entry));
    }
    for (const auto &[key, header] : unused) {
        // Hidden at once, because deleteLater leaves the header alive until control returns to the
        // event loop.
        header->hide();
        header->deleteLater();
    }
    for (const auto &[id, card] : cards_) {
        if (!visible.contains(id))
            card->hide();
    }
    updateGeometry();
    // New contents can change the height while the width stays, and then no resize event is
    // certain to come, so the widgets are placed here as well.
    arrange(width(), true);
}

BookletCard *PaperGroupsView::card(std::int64_t paperId) const {
    const auto found = cards_.find(paperId);
    return found == cards_.end() ? nullptr : found->second;
}

int PaperGroupsView::arrange(int width, bool place) const {
    const int columns = columnsFor(width, style_);
    const int gap = style_.gridGap;
    const int cell = std::max(0, (width - gap * (columns - 1)) / columns);
    int y = 0;
    for (std::size_t g = 0; g < shown_.size(); ++g) {
        const Shown &group = shown_[g];
        if (g > 0)
            y += style_.groupGap;
        const int headerHeight = group.header->sizeHint().height();
        if (place)
            group.header->setGeometry(0, y, width, headerHeight);
        y += headerHeight + style_.headerGap;
        for (std::size_t first = 0; first < group.cards.size(); first += columns) {
            const std::size_t last = std::min(group.cards.size(), first + columns);
            int rowHeight = 0;
            // The tallest card sets the height of its whole row, so the cards of a row end on one
            // line.
            for (std::size_t i = first; i < last; ++i)
                rowHeight = std::max(rowHeight, group.cards[i]->sizeHint().height());
            if (place) {
                for (std::size_t i = first; i < last; ++i) {
                    const int column = static_cast<int>(i - first);
                    group.cards[i]->setGeometry(column * (cell + gap), y, cell, rowHeight);
                }
            }
            // The gap goes between rows only; after the last row comes groupGap or the end of the
            // view.
            y += rowHeight + (last < group.cards.size() ? gap : 0);
        }
    }
    return y;
}

int PaperGroupsView::heightForWidth(int width) const {
    return arrange(width, false);
}

QSize PaperGroupsView::sizeHint() const {
    const int width = std::max(this->width(), style_.gridColumnUnit);
    return {width, heightForWidth(width)};
}

QSize PaperGroupsView::minimumSizeHint() const {
    return {0, 0};
}

void PaperGroupsView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

} // namespace quorlan
