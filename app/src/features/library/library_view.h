#pragma once

#include "core/models/home_response.h"
#include "features/library/library_filters.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorlan {

// The action a paper card offers.
enum class PaperAction { start, resume, startAgain, seeScore };
std::string_view paperActionLabel(PaperAction action);

// What a paper card shows of the student's progress. The status is the
// row's, normalised so that it never points at an attempt that is missing.
struct PastpaperCardState {
    PastpaperStatus status = PastpaperStatus::newPaper;
    std::optional<std::int64_t> lastScore{};
    std::optional<Instant> lastCompletedAt{};
    std::optional<std::int64_t> lastAttemptId{};
    std::int64_t sittings = 0;
    std::optional<ReopenedInfo> reopened{}; // only while the status is reopened

    static PastpaperCardState of(const PastpaperRow &row);
};

struct PaperItem {
    PastpaperRow row;
    PastpaperCardState state;
};

struct PaperGroup {
    std::string label;
    std::vector<PaperItem> items;
};

// Counts per option of one filter, in the order the options are shown.
template <class K> struct FacetCounts {
    std::vector<std::pair<K, int>> entries;

    bool contains(const K &key) const {
        for (const auto &entry : entries) {
            if (entry.first == key)
                return true;
        }
        return false;
    }
    // 0 for an option that is not listed.
    int at(const K &key) const {
        for (const auto &entry : entries) {
            if (entry.first == key)
                return entry.second;
        }
        return 0;
    }
};

// The library as one set of filters shows it.
struct LibraryView {
    std::vector<PaperGroup> groups;
    int totalCount = 0;
    int shownCount = 0;
    std::vector<std::string> years; // every paper's year, newest first
    FacetCounts<RegionFilter> regionCounts;
    FacetCounts<std::string> yearCounts; // "ALL", then each of `years`
    FacetCounts<StatusFilter> statusCounts;
    FacetCounts<SubjectFilter> subjectCounts;
    // The filters it was built with, a year that no paper has reset to "ALL".
    LibraryFilters filters;
};

// Which filters `passes` applies; the search always applies.
struct FilterFlags {
    bool region = true;
    bool year = true;
    bool status = true;
    bool subject = true;
};

// 0 for Reading and Writing, 1 for every other subject: the order inside a
// collection.
int subjectRank(const PastpaperRow &row);

// The item passes the flagged filters, in the order region, year, status,
// subject, and contains `key` (see searchKey) in its search text.
bool passes(const PaperItem &item, const LibraryFilters &filters, std::string_view key,
            FilterFlags flags = {});

LibraryView buildLibraryView(const std::vector<PastpaperRow> &rows, const LibraryFilters &filters);

// The rows by the month of their practice date, newest month first, the
// undated last; inside a month by collection, then Reading and Writing first.
std::vector<PaperGroup> groupPapers(const std::vector<PastpaperRow> &rows);

} // namespace quorlan
