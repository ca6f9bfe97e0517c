/*
 * Shows the view's filters as segmented choices and sends each tap to the controller. setView() is
 * the way in: it prepares the options, lets show() keep or replace each control, and ends with
 * place() to lay them out. Enum choices travel as their stored text, which memberOf() turns back
 * into a member when a tap arrives.
 */
#include "features/library/library_filter_bar.h"

#include "features/library/library_controller.h"
#include "features/library/library_style.h"
#include "uikit/controls/filter_segment.h"
#include "uikit/controls/segmented_filter.h"

#include <QGridLayout>
#include <utility>

namespace quorlan {

namespace {

QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

// Order matters too: the same options in another order count as different.
bool sameOptions(const std::vector<FilterOption> &a, const std::vector<FilterOption> &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].value != b[i].value || a[i].label != b[i].label || a[i].count != b[i].count)
            return false;
    }
    return true;
}

// The table's order becomes the order of the options.
template <class E, std::size_t N>
std::vector<FilterOption> optionsOf(const std::array<FilterMember<E>, N> &members,
                                    const FacetCounts<E> &counts) {
    std::vector<FilterOption> options;
    for (const FilterMember<E> &member : members)
        options.push_back({text(member.stored), text(member.label), counts.at(member.member)});
    return options;
}

// Reverses the value made in optionsOf(). Text that matches no entry gives the table's first
// member.
template <class E, std::size_t N>
E memberOf(const std::array<FilterMember<E>, N> &members, const QVariant &value) {
    for (const FilterMember<E> &member : members) {
        if (text(member.stored) == value.toString())
            return member.member;
    }
    return members.front().member;
}

// Indexed by Slot, so the order must follow that enum.
const char *const kSlotNames[] = {"region", "year", "status", "subject"};

// A choice may be replaced from inside its own segment's tap: it goes once
// the tap has returned.
void discard(SegmentedFilter *filter) {
    if (!filter)
        return;
    // The control leaves the bar at once, so the old and new ones never show together while
    // deletion waits for the event loop. Without a parent nothing else would delete it, hence
    // deleteLater().
    filter->hide();
    filter->setParent(nullptr);
    filter->deleteLater();
}

} // namespace

LibraryFilterBar::LibraryFilterBar(LibraryController &controller, const LibraryStyle &style,
                                   QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , style_(style) {
    setObjectName(QStringLiteral("library.filters"));
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(style_.filterColumnGap);
    grid_->setVerticalSpacing(style_.filterRowGap);
    // The third column holds no control; it takes the spare width and keeps the two used columns
    // together at the left.
    grid_->setColumnStretch(2, 1);
}

void LibraryFilterBar::setView(const LibraryView &view) {
    const LibraryFilters &filters = view.filters;
    show(region, QStringLiteral("REGION"), optionsOf(kRegionFilters, view.regionCounts),
         text(storedValue(filters.region)),
         [this](const QVariant &value) { controller_.setRegion(memberOf(kRegionFilters, value)); });

    if (view.years.empty()) {
        discard(filters_[year]);
        // discard() leaves the slot's pointer as it was. It must be cleared here, or place() and
        // filter() would go on using a control that is about to be deleted.
        filters_[year] = nullptr;
        options_[year].clear();
    } else {
        // The "All" choice comes first with its own count, and the years follow in the view's
        // order.
        std::vector<FilterOption> years{
            {text(kAllYears), QStringLiteral("All"), view.yearCounts.at(std::string(kAllYears))}};
        for (const std::string &each : view.years)
            years.push_back({QString::fromStdString(each), QString::fromStdString(each),
                             view.yearCounts.at(each)});
        show(
            year, QStringLiteral("YEAR"), std::move(years), QString::fromStdString(filters.year),
            [this](const QVariant &value) { controller_.setYear(value.toString().toStdString()); });
    }

    show(status, QStringLiteral("STATUS"), optionsOf(kStatusFilters, view.statusCounts),
         text(storedValue(filters.status)),
         [this](const QVariant &value) { controller_.setStatus(memberOf(kStatusFilters, value)); });
    show(subject, QStringLiteral("SUBJECT"), optionsOf(kSubjectFilters, view.subjectCounts),
         text(storedValue(filters.subject)), [this](const QVariant &value) {
             controller_.setSubject(memberOf(kSubjectFilters, value));
         });
    place();
}

void LibraryFilterBar::show(Slot slot, const QString &caption, std::vector<FilterOption> options,
                            const QVariant &current,
                            std::function<void(const QVariant &)> onChange) {
    // A kept control also keeps its first onChange, and the new one is dropped. That works because
    // the handlers capture only the bar and no value from the view.
    if (filters_[slot] && sameOptions(options_[slot], options)) {
        filters_[slot]->setCurrent(current);
        return;
    }
    discard(filters_[slot]);
    // Copied before the options are moved into the control; the next call compares against this
    // copy.
    options_[slot] = options;
    auto *filter = new SegmentedFilter(caption, std::move(options), current, std::move(onChange),
                                       style_.filterTrack, this);
    const QString name = QStringLiteral("library.filter.%1").arg(QLatin1String(kSlotNames[slot]));
    filter->setObjectName(name);
    // A segment's name ends in its option value, for example "library.filter.year.2023".
    for (FilterSegment *segment : filter->segments())
        segment->setObjectName(name + QLatin1Char('.') + segment->option().value.toString());
    filters_[slot] = filter;
}

// Two choices to a line, in their order, whichever are shown.
void LibraryFilterBar::place() {
    // Without YEAR, STATUS has index 1 and goes to row 0, column 1, while SUBJECT has index 2 and
    // starts row 1.
    int index = 0;
    for (SegmentedFilter *filter : filters_) {
        if (!filter)
            continue;
        // A kept control may change cells when YEAR comes or goes, so it gives up its old cell
        // first.
        grid_->removeWidget(filter);
        grid_->addWidget(filter, index / 2, index % 2, Qt::AlignLeft | Qt::AlignTop);
        ++index;
    }
}

} // namespace quorlan
