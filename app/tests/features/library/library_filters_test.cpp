/*
 * Checks LibraryFilters as a plain value: reading from and writing to JSON, copying with changes,
 * equality and hashing, and the labels and stored texts of its options. Reading is lenient and
 * falls back field by field, so no stored value can make it fail in these cases. The query belongs
 * to the value and counts for equality, but it stays out of the JSON.
 */
#include "features/library/library_filters.h"

#include <gtest/gtest.h>
#include <optional>
#include <unordered_set>

namespace quorlan {
namespace {

// A year is accepted as "ALL" in capitals or as exactly four digits in a text; the number 2023 is
// not a text and is refused. The row with a line break after 2023 guards against a pattern whose
// end also matches just before a final newline.
TEST(LibraryFiltersTest, ReadsStoredFiltersFallingBackPerField) {
    const LibraryFilters defaults;
    struct Case {
        const char *name;
        std::optional<Json> stored;
        LibraryFilters expected;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, defaults},
        {"not an object", Json::array({"US"}), defaults},
        {"every field",
         Json{{"region", "INTL"}, {"year", "2023"}, {"status", "progress"}, {"subject", "RW"}},
         {RegionFilter::international, "2023", StatusFilter::progress,
          SubjectFilter::readingWriting, ""}},
        {"other members",
         Json{{"region", "US"}, {"year", "ALL"}, {"status", "new"}, {"subject", "MATH"}},
         {RegionFilter::us, "ALL", StatusFilter::newPaper, SubjectFilter::math, ""}},
        // Labels and member names are not stored values; case matters.
        {"unknown texts",
         Json{{"region", "International"}, {"status", "newPaper"}, {"subject", "math"}}, defaults},
        {"values that are not texts",
         Json{{"region", 1}, {"year", 2023}, {"status", nullptr}, {"subject", Json::array()}},
         defaults},
        {"year of two digits", Json{{"year", "23"}}, defaults},
        {"year of five digits", Json{{"year", "20231"}}, defaults},
        {"year with a trailing line", Json{{"year", "2023\n"}}, defaults},
        {"lower-case all", Json{{"year", "all"}}, defaults},
        {"stored query is ignored", Json{{"query", "math"}}, defaults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An absent value goes through the same function as a broken one, so callers need no check
        // of their own.
        EXPECT_EQ(LibraryFilters::fromJson(c.stored), c.expected);
    }
}

TEST(LibraryFiltersTest, StoresFourKeysAndNeverTheQuery) {
    const LibraryFilters filters{RegionFilter::us, "2024", StatusFilter::completed,
                                 SubjectFilter::math, "form a"};
    const Json stored = filters.toJson();
    // Comparing the dumped text pins the order of the keys as well as their values.
    EXPECT_EQ(stored.dump(),
              R"({"region":"US","year":"2024","status":"completed","subject":"MATH"})");
    // Reading back restores the four stored fields; the query "form a" is lost, so it is removed
    // from the expected value too.
    EXPECT_EQ(LibraryFilters::fromJson(stored), filters.copyWith({.query = ""}));
}

// A query counts once something is left after trimming, and the non-breaking space is trimmed like
// a space or tab: " x " is active and a run of blanks is not.
TEST(LibraryFiltersTest, IsActiveWhenAnyFilterNarrowsOrTheQueryHasText) {
    const LibraryFilters defaults;
    struct Case {
        LibraryFilterChanges change;
        bool active;
    };
    const Case cases[] = {
        {{}, false},
        {{.region = RegionFilter::international}, true},
        {{.year = "2024"}, true},
        {{.status = StatusFilter::newPaper}, true},
        {{.subject = SubjectFilter::readingWriting}, true},
        {{.query = " \t\u00A0"}, false},
        {{.query = " x "}, true},
        // Active although the apostrophe normalises to an empty search.
        {{.query = "'"}, true},
    };
    for (const Case &c : cases) {
        const LibraryFilters filters = defaults.copyWith(c.change);
        // The query is added by hand because toJson leaves it out, and the query rows would
        // otherwise have identical traces.
        SCOPED_TRACE(filters.toJson().dump() + " query [" + filters.query + "]");
        EXPECT_EQ(filters.isActive(), c.active);
    }
}

// A field left out of the changes keeps its value, so going back to "ALL" has to be asked for by
// name, as the year is here. The original is not modified.
TEST(LibraryFiltersTest, CopyWithReplacesOnlyTheGivenFields) {
    const LibraryFilters base{RegionFilter::us, "2024", StatusFilter::progress, SubjectFilter::math,
                              "form"};
    const LibraryFilters copy = base.copyWith({.year = "ALL", .subject = SubjectFilter::all});
    EXPECT_EQ(copy, (LibraryFilters{RegionFilter::us, "ALL", StatusFilter::progress,
                                    SubjectFilter::all, "form"}));
    EXPECT_EQ(base.year, "2024");
}

TEST(LibraryFiltersTest, EqualityAndHashCoverEveryFieldAndTheExactQuery) {
    const LibraryFilters base;
    // Eight values that must all differ. "form", "form " and "Form" are three of them, so equality
    // neither trims the query nor ignores its case.
    const LibraryFilters variants[] = {
        base,
        base.copyWith({.region = RegionFilter::us}),
        base.copyWith({.year = "2024"}),
        base.copyWith({.status = StatusFilter::completed}),
        base.copyWith({.subject = SubjectFilter::math}),
        base.copyWith({.query = "form"}),
        base.copyWith({.query = "form "}),
        base.copyWith({.query = "Form"}),
    };
    std::unordered_set<LibraryFilters> distinct(std::begin(variants), std::end(variants));
    // The set drops equal values, so a size below eight means that two variants compare equal.
    EXPECT_EQ(distinct.size(), std::size(variants));
    EXPECT_EQ(base.copyWith({.query = "form"}), base.copyWith({.query = "form"}));
    // Equal values must have equal hashes, or an unordered container could hold the same filters
    // twice.
    EXPECT_EQ(std::hash<LibraryFilters>{}(base.copyWith({.query = "form"})),
              std::hash<LibraryFilters>{}(base.copyWith({.query = "form"})));
}

// Labels are for display and stored values for the settings, and the two differ, as in
// "International" and "INTL". Changing a stored value would make filters saved earlier fall back
// to their defaults on reading.
TEST(LibraryFiltersTest, OptionsAreInDisplayOrderWithTheirLabels) {
    EXPECT_EQ(filterLabel(RegionFilter::international), "International");
    EXPECT_EQ(storedValue(RegionFilter::international), "INTL");
    EXPECT_EQ(filterLabel(StatusFilter::progress), "In progress");
    EXPECT_EQ(storedValue(StatusFilter::newPaper), "new");
    EXPECT_EQ(filterLabel(SubjectFilter::readingWriting), "R&W");
    EXPECT_EQ(storedValue(SubjectFilter::readingWriting), "RW");
    EXPECT_EQ(kStatusFilters.front().member, StatusFilter::all);
    EXPECT_EQ(kStatusFilters.back().member, StatusFilter::completed);
}

} // namespace
} // namespace quorlan
