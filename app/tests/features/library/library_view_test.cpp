#include "features/library/library_view.h"
#include "features/library/paper_search.h"
#include "paper_fixture.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using test::paper;
using test::samplePapers;

std::vector<std::int64_t> shownIds(const LibraryView &view) {
    std::vector<std::int64_t> ids;
    for (const PaperGroup &group : view.groups) {
        for (const PaperItem &item : group.items)
            ids.push_back(item.row.id);
    }
    return ids;
}

std::vector<std::string> groupLabels(const std::vector<PaperGroup> &groups) {
    std::vector<std::string> labels;
    for (const PaperGroup &group : groups)
        labels.push_back(group.label);
    return labels;
}

template <class K> std::vector<int> counts(const FacetCounts<K> &facet) {
    std::vector<int> values;
    for (const auto &entry : facet.entries)
        values.push_back(entry.second);
    return values;
}

TEST(LibraryViewTest, NoRowsGiveAnEmptyViewWithZeroCounts) {
    const LibraryView view = buildLibraryView({}, LibraryFilters{});
    EXPECT_TRUE(view.groups.empty());
    EXPECT_TRUE(view.years.empty());
    EXPECT_EQ(view.totalCount, 0);
    EXPECT_EQ(view.shownCount, 0);
    EXPECT_EQ(counts(view.regionCounts), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(counts(view.statusCounts), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(counts(view.subjectCounts), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(view.yearCounts.entries.size(), 1u);
    EXPECT_EQ(view.yearCounts.entries[0], (std::pair<std::string, int>{"ALL", 0}));
}

TEST(LibraryViewTest, GroupsByMonthNewestFirstWithTheUndatedLast) {
    const LibraryView view = buildLibraryView(samplePapers(), LibraryFilters{});
    EXPECT_EQ(view.years, (std::vector<std::string>{"2025", "2024", "2023"}));
    // 2024-10 does not parse: its raw text is its own group, sorted by text
    // just after the full October dates that it prefixes.
    EXPECT_EQ(groupLabels(view.groups),
              (std::vector<std::string>{"February 2025", "October 2024", "2024-10", "June 2023",
                                        "Undated"}));
    // In a month: collection names without regard to case, then Reading and
    // Writing before every other subject (PHYSICS included).
    EXPECT_EQ(shownIds(view), (std::vector<std::int64_t>{8, 3, 1, 2, 6, 4, 5, 7}));
    EXPECT_EQ(view.totalCount, 8);
    EXPECT_EQ(view.shownCount, 8);
}

TEST(LibraryViewTest, GroupOrderFollowsTheRawDateTextOfEachGroupsFirstRow) {
    const std::vector<PastpaperRow> rows = {
        paper({.id = 1, .collection = "b"}),
        paper({.id = 2, .date = "2024-10-19", .collection = "Banana"}),
        paper({.id = 3, .date = "Spring 2024", .collection = "a"}),
        paper({.id = 4, .date = "2024-10-05", .collection = "apple"}),
        paper({.id = 5, .date = "2019-03-09", .collection = "x"}),
        paper({.id = 6, .date = "2024-10-05", .collection = "Apple"}),
    };
    const auto groups = groupPapers(rows);
    // A raw text beginning with a letter sorts before every dated group.
    EXPECT_EQ(groupLabels(groups),
              (std::vector<std::string>{"Spring 2024", "October 2024", "March 2019", "Undated"}));
    std::vector<std::int64_t> october;
    for (const PaperItem &item : groups[1].items)
        october.push_back(item.row.id);
    // "Apple" and "apple" tie without case and are then ordered exactly
    // ('A' before 'a'); both come before "Banana".
    EXPECT_EQ(october, (std::vector<std::int64_t>{6, 4, 2}));
}

struct ViewCase {
    const char *name;
    LibraryFilterChanges filters;
    std::vector<std::int64_t> shown;
    std::vector<int> regionCounts;  // all, US, International
    std::vector<int> yearCounts;    // ALL, 2025, 2024, 2023
    std::vector<int> statusCounts;  // all, new, in progress, completed
    std::vector<int> subjectCounts; // all, R&W, Math
};

class LibraryViewFilterTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(LibraryViewFilterTest, ShowsMatchingPapersAndCountsEveryOption) {
    const ViewCase &c = GetParam();
    const LibraryView view = buildLibraryView(samplePapers(), LibraryFilters{}.copyWith(c.filters));
    EXPECT_EQ(shownIds(view), c.shown);
    EXPECT_EQ(view.shownCount, static_cast<int>(c.shown.size()));
    EXPECT_EQ(view.totalCount, 8);
    EXPECT_EQ(counts(view.regionCounts), c.regionCounts);
    EXPECT_EQ(counts(view.yearCounts), c.yearCounts);
    EXPECT_EQ(counts(view.statusCounts), c.statusCounts);
    EXPECT_EQ(counts(view.subjectCounts), c.subjectCounts);
}

// Papers: 1 US R&W completed, 2 US Math in progress, 3 Intl Math new (all
// October 2024); 4 Intl R&W reopened and 5 "us" PHYSICS in progress without
// an open attempt (June 2023); 6 US Math reopened without a last attempt
// (2024-10, no year); 7 US R&W undated, in progress without any attempt;
// 8 Intl Math completed (February 2025).
INSTANTIATE_TEST_SUITE_P(
    Filters, LibraryViewFilterTest,
    ::testing::Values(
        ViewCase{"defaults",
                 {},
                 {8, 3, 1, 2, 6, 4, 5, 7},
                 {8, 4, 4},
                 {8, 1, 3, 2},
                 {8, 4, 1, 3},
                 {8, 3, 5}},
        // A lower-case "us" form type is International.
        ViewCase{"us",
                 {.region = RegionFilter::us},
                 {1, 2, 6, 7},
                 {8, 4, 4},
                 {4, 0, 2, 0},
                 {4, 2, 1, 1},
                 {4, 2, 2}},
        ViewCase{"international",
                 {.region = RegionFilter::international},
                 {8, 3, 4, 5},
                 {8, 4, 4},
                 {4, 1, 1, 2},
                 {4, 2, 0, 2},
                 {4, 1, 3}},
        // Undated and month-only papers belong to no year.
        ViewCase{
            "2024", {.year = "2024"}, {3, 1, 2}, {3, 2, 1}, {8, 1, 3, 2}, {3, 1, 1, 1}, {3, 1, 2}},
        // Reopened papers count as new; so do the ones that point at no attempt.
        ViewCase{"new",
                 {.status = StatusFilter::newPaper},
                 {3, 6, 4, 7},
                 {4, 2, 2},
                 {4, 0, 1, 1},
                 {8, 4, 1, 3},
                 {4, 2, 2}},
        ViewCase{"completed",
                 {.status = StatusFilter::completed},
                 {8, 1, 5},
                 {3, 1, 2},
                 {3, 1, 1, 1},
                 {8, 4, 1, 3},
                 {3, 1, 2}},
        // Every subject that is not Reading and Writing counts as Math.
        ViewCase{"math",
                 {.subject = SubjectFilter::math},
                 {8, 3, 2, 6, 5},
                 {5, 2, 3},
                 {5, 1, 2, 1},
                 {5, 2, 1, 2},
                 {8, 3, 5}},
        ViewCase{"us r&w completed",
                 {.region = RegionFilter::us,
                  .status = StatusFilter::completed,
                  .subject = SubjectFilter::readingWriting},
                 {1},
                 {1, 1, 0},
                 {1, 0, 1, 0},
                 {2, 1, 0, 1},
                 {1, 1, 0}},
        ViewCase{"accented query",
                 {.query = "  Résumé "},
                 {7},
                 {1, 1, 0},
                 {1, 0, 0, 0},
                 {1, 1, 0, 0},
                 {1, 1, 0}},
        ViewCase{"query of the form title",
                 {.query = "us form a"},
                 {1, 2},
                 {2, 2, 0},
                 {2, 0, 2, 0},
                 {2, 0, 1, 1},
                 {2, 1, 1}},
        ViewCase{"query of a short subject",
                 {.query = "R&W"},
                 {1, 4, 7},
                 {3, 2, 1},
                 {3, 0, 1, 1},
                 {3, 2, 0, 1},
                 {3, 3, 0}},
        ViewCase{"query of a date label",
                 {.query = "2024"},
                 {3, 1, 2, 6},
                 {4, 3, 1},
                 {4, 0, 3, 0},
                 {4, 2, 1, 1},
                 {4, 1, 3}},
        // An apostrophe normalises to nothing: every paper matches.
        ViewCase{"apostrophe",
                 {.query = "'"},
                 {8, 3, 1, 2, 6, 4, 5, 7},
                 {8, 4, 4},
                 {8, 1, 3, 2},
                 {8, 4, 1, 3},
                 {8, 3, 5}},
        ViewCase{"query with a filter",
                 {.subject = SubjectFilter::math, .query = "october"},
                 {3, 2},
                 {2, 1, 1},
                 {2, 0, 2, 0},
                 {2, 1, 1, 0},
                 {3, 1, 2}}),
    [](const ::testing::TestParamInfo<ViewCase> &info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(LibraryViewTest, AYearNoPaperHasFallsBackToAllWithoutTouchingTheCaller) {
    const LibraryFilters stored = LibraryFilters::fromJson(Json{{"year", "2019"}});
    const LibraryView view = buildLibraryView(samplePapers(), stored);
    EXPECT_EQ(stored.year, "2019");
    EXPECT_EQ(view.filters.year, "ALL");
    EXPECT_FALSE(view.filters.isActive());
    EXPECT_FALSE(view.yearCounts.contains("2019"));
    EXPECT_EQ(view.shownCount, 8);
}

TEST(LibraryViewTest, PassesAppliesOnlyTheFlaggedFiltersAndAlwaysTheSearch) {
    const PaperItem item{paper({.id = 3, .date = "2024-10-05", .formType = "INTERNATIONAL"}), {}};
    const LibraryFilters usOnly = LibraryFilters{}.copyWith({.region = RegionFilter::us});
    EXPECT_FALSE(passes(item, usOnly, ""));
    EXPECT_TRUE(passes(item, usOnly, "", {.region = false}));
    EXPECT_TRUE(passes(item, LibraryFilters{}, searchKey("October")));
    EXPECT_FALSE(passes(item, usOnly, searchKey("November"), {.region = false}));
    EXPECT_FALSE(passes(item, LibraryFilters{}.copyWith({.year = "2023"}), ""));
}

} // namespace
} // namespace quorlan
