/*
 * Turns the rows of a home reply and the chosen filters into everything the library displays: the
 * years on offer, a count beside each filter option, and the matching papers in sorted groups.
 * buildLibraryView() derives each row's card state and search match once, then reuses those
 * candidates for the counts and the final list. The filter tests at the top are shared by both, so
 * a count and the list it predicts follow the same rules. groupPapers() does the ordering and
 * works from rows alone. Nothing is kept between calls.
 */
#include "features/library/library_view.h"

#include "core/models/paper_subject.h"
#include "features/library/paper_date.h"
#include "features/library/paper_search.h"

#include <QString>
#include <algorithm>
#include <map>

namespace quorlan {
namespace {

bool inRegion(const PaperItem &item, RegionFilter region) {
    switch (region) {
    case RegionFilter::all:
        return true;
    case RegionFilter::us:
        return item.row.isUs();
    case RegionFilter::international:
        return !item.row.isUs();
    }
    // Reached only by a value outside the enumeration, which then matches nothing.
    return false;
}

// A paper without a parsed date belongs to no year.
bool inYear(const PaperItem &item, const std::string &year) {
    // Comparing an empty optional with a string gives false, so an undated paper passes only under
    // "ALL".
    return year == kAllYears || paperYear(item.row.practiceDate) == year;
}

// A reopened paper is a new one to the student.
bool inStatus(const PaperItem &item, StatusFilter status) {
    switch (status) {
    case StatusFilter::all:
        return true;
    case StatusFilter::newPaper:
        return item.state.status == PastpaperStatus::newPaper ||
               item.state.status == PastpaperStatus::reopened;
    case StatusFilter::progress:
        return item.state.status == PastpaperStatus::progress;
    case StatusFilter::completed:
        return item.state.status == PastpaperStatus::completed;
    }
    return false;
}

// Every subject that is not Reading and Writing counts as Math.
bool inSubject(const PaperItem &item, SubjectFilter subject) {
    switch (subject) {
    case SubjectFilter::all:
        return true;
    case SubjectFilter::readingWriting:
        return isReadingWriting(item.row.subject);
    case SubjectFilter::math:
        return !isReadingWriting(item.row.subject);
    }
    return false;
}

// A cleared flag skips that filter entirely, which is how the counts leave out their own filter.
bool passesFilters(const PaperItem &item, const LibraryFilters &filters, FilterFlags flags) {
    return (!flags.region || inRegion(item, filters.region)) &&
           (!flags.year || inYear(item, filters.year)) &&
           (!flags.status || inStatus(item, filters.status)) &&
           (!flags.subject || inSubject(item, filters.subject));
}

// An item with its search text, made once per view.
struct Candidate {
    PaperItem item;
    std::string searchText;
    // Stays true when there is no search key, so an empty search hides nothing.
    bool matchesSearch = true;
};

// Sort keys are UTF-16, so they compare by code unit and not by UTF-8 byte.
std::u16string utf16(const std::string &text) {
    return QString::fromStdString(text).toStdU16String();
}

// QString lowers case independently of the user's locale, so the order is the same on every
// machine.
std::u16string utf16Lower(const std::string &text) {
    return QString::fromStdString(text).toLower().toStdU16String();
}

} // namespace

std::string_view paperActionLabel(PaperAction action) {
    switch (action) {
    case PaperAction::start:
        return "Start";
    case PaperAction::resume:
        return "Resume";
    case PaperAction::startAgain:
        return "Start again";
    case PaperAction::seeScore:
        return "See score";
    }
    return {};
}

// Corrects a status whose attempt is missing, since the card could not act on it. Reopened without
// a last attempt becomes new. In progress without an open attempt becomes completed if a last
// attempt exists, and new otherwise.
PastpaperCardState PastpaperCardState::of(const PastpaperRow &row) {
    const PastpaperState &source = row.state;
    PastpaperCardState card;
    card.status = source.status;
    if (card.status == PastpaperStatus::reopened && !source.lastAttemptId)
        card.status = PastpaperStatus::newPaper;
    if (card.status == PastpaperStatus::progress && !source.openAttemptId)
        card.status = source.lastAttemptId ? PastpaperStatus::completed : PastpaperStatus::newPaper;
    card.lastScore = source.lastScore;
    card.lastCompletedAt = source.lastCompletedAt;
    card.lastAttemptId = source.lastAttemptId;
    card.sittings = source.sittings;
    // Copied only for the corrected status, so a card that fell back to new carries no reopening
    // details.
    if (card.status == PastpaperStatus::reopened)
        card.reopened = source.reopened;
    return card;
}

int subjectRank(const PastpaperRow &row) {
    return isReadingWriting(row.subject) ? 0 : 1;
}

// Tests a single item against an already prepared search key; an empty key matches every item.
bool passes(const PaperItem &item, const LibraryFilters &filters, std::string_view key,
            FilterFlags flags) {
    return passesFilters(item, filters, flags) &&
           (key.empty() || searchTextOf(item.row).find(key) != std::string::npos);
}

LibraryView buildLibraryView(const std::vector<PastpaperRow> &rows, const LibraryFilters &filters) {
    LibraryView view;

    // Years of every row, before any filtering, largest first.
    std::map<int, std::string, std::greater<>> years;
    for (const PastpaperRow &row : rows) {
        // Keyed by number, so repeated years merge and 2025 comes before 2024. std::stoi throws on
        // text that is not a number, so paperYear() must return digits.
        if (auto year = paperYear(row.practiceDate))
            years.emplace(std::stoi(*year), std::move(*year));
    }
    for (auto &[number, text] : years)
        view.years.push_back(text);

    // A chosen year that no row has any more would empty the list with no option to show for it,
    // so the view falls back to "ALL". Only the view's copy changes, and everything below must
    // read effective, not filters.
    view.filters = filters;
    if (view.filters.year != kAllYears &&
        std::find(view.years.begin(), view.years.end(), view.filters.year) == view.years.end())
        view.filters.year = std::string(kAllYears);
    const LibraryFilters &effective = view.filters;

    const std::string key = searchKey(effective.query);
    std::vector<Candidate> candidates;
    candidates.reserve(rows.size());
    for (const PastpaperRow &row : rows) {
        Candidate candidate{{row, PastpaperCardState::of(row)}, {}, true};
        if (!key.empty())
            candidate.matchesSearch = searchTextOf(row).find(key) != std::string::npos;
        candidates.push_back(std::move(candidate));
    }

    // How many items pass everything but one filter and belong to `member`.
    const auto count = [&](FilterFlags flags, auto belongs) {
        return static_cast<int>(
            std::count_if(candidates.begin(), candidates.end(), [&](const Candidate &c) {
                return passesFilters(c.item, effective, flags) && c.matchesSearch &&
                       belongs(c.item);
            }));
    };
    for (const auto &option : kRegionFilters) {
        view.regionCounts.entries.emplace_back(option.member,
                                               count({.region = false}, [&](const PaperItem &item) {
                                                   return inRegion(item, option.member);
                                               }));
    }
    // "ALL" also counts undated papers, so it can exceed the sum of the single years.
    view.yearCounts.entries.emplace_back(
        std::string(kAllYears), count({.year = false}, [](const PaperItem &) { return true; }));
    for (const std::string &year : view.years) {
        view.yearCounts.entries.emplace_back(
            year,
            count({.year = false}, [&](const PaperItem &item) { return inYear(item, year); }));
    }
    for (const auto &option : kStatusFilters) {
        view.statusCounts.entries.emplace_back(option.member,
                                               count({.status = false}, [&](const PaperItem &item) {
                                                   return inStatus(item, option.member);
                                               }));
    }
    for (const auto &option : kSubjectFilters) {
        view.subjectCounts.entries.emplace_back(
            option.member, count({.subject = false}, [&](const PaperItem &item) {
                return inSubject(item, option.member);
            }));
    }

    std::vector<PastpaperRow> shown;
    for (const Candidate &candidate : candidates) {
        // Here every filter applies, unlike in the counts. Rows keep the reply's order, which
        // groupPapers() relies on for ties.
        if (passesFilters(candidate.item, effective, {}) && candidate.matchesSearch)
            shown.push_back(candidate.item.row);
    }
    view.groups = groupPapers(shown);
    view.totalCount = static_cast<int>(rows.size());
    view.shownCount = static_cast<int>(shown.size());
    return view;
}

// Groups rows by their date label, sorts inside each group, then sorts the groups. The sort keys
// live in local structs and are dropped when the result is built.
std::vector<PaperGroup> groupPapers(const std::vector<PastpaperRow> &rows) {
    struct SortedItem {
        PaperItem item;
        std::u16string collectionLower;
        std::u16string collection;
        int rank = 0;
    };
    struct Group {
        std::string label;
        std::u16string sortKey; // the first row's raw practice date
        std::vector<SortedItem> items;
    };

    std::vector<Group> groups;
    // Positions are stored instead of pointers, because adding a group can move the others in
    // memory.
    std::map<std::string, std::size_t> indexByLabel;
    for (const PastpaperRow &row : rows) {
        std::string label = paperDateLabel(row.practiceDate);
        // groups.size() is taken before the push, so it is the position a new group will get. For
        // a known label emplace changes nothing and returns the existing entry.
        auto [found, added] = indexByLabel.emplace(label, groups.size());
        if (added)
            groups.push_back({std::move(label), utf16(row.practiceDate.value_or("")), {}});
        groups[found->second].items.push_back({{row, PastpaperCardState::of(row)},
                                               utf16Lower(row.collectionName),
                                               utf16(row.collectionName),
                                               subjectRank(row)});
    }

    // Stable sorts: ties keep the reply's order.
    for (Group &group : groups) {
        // Lower case decides first, so "alpha" comes before "Beta". The exact spelling then
        // separates names differing only in case, and within one collection Reading and Writing
        // precedes Math.
        std::stable_sort(group.items.begin(), group.items.end(),
                         [](const SortedItem &a, const SortedItem &b) {
                             return std::tie(a.collectionLower, a.collection, a.rank) <
                                    std::tie(b.collectionLower, b.collection, b.rank);
                         });
    }
    // Larger date text comes first, and groups without a date have an empty key and go last.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.sortKey > b.sortKey; });

    std::vector<PaperGroup> result;
    result.reserve(groups.size());
    for (Group &group : groups) {
        PaperGroup paperGroup{std::move(group.label), {}};
        for (SortedItem &sorted : group.items)
            paperGroup.items.push_back(std::move(sorted.item));
        result.push_back(std::move(paperGroup));
    }
    return result;
}

} // namespace quorlan
