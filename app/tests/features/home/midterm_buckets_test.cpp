/*
 * Checks how midterm rows are sorted into available, scheduled, missed and past cards, and which
 * rows count as live. Rows are built from a small set of flags and given to midtermCardKind(),
 * hasLiveMidterm() and bucketMidterms(), which have to agree. One test goes through the flag
 * combinations a row at a time, the other sorts a mixed list and looks at the order.
 */
#include "features/home/midterm_buckets.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan {
namespace {

// The defaults describe a row with nothing going on, which counts as missed. A case names just the
// flags that differ, and designated initialisers must follow the order of these fields.
struct RowFlags {
    std::optional<std::int64_t> attempt{};
    std::string state = "NOT_STARTED";
    bool submitted = false;
    bool resitOpen = false;
    bool isOpen = false;
    bool isBeforeStart = false;
    bool awaitingCode = false;
};

MidtermRow midterm(std::int64_t id, const RowFlags &flags) {
    MidtermRow row;
    row.midtermId = id;
    row.title = "Midterm " + std::to_string(id);
    row.subject = "MATH";
    row.attemptId = flags.attempt;
    row.state = flags.state;
    row.submitted = flags.submitted;
    row.resitOpen = flags.resitOpen;
    row.isOpen = flags.isOpen;
    row.isBeforeStart = flags.isBeforeStart;
    row.awaitingCode = flags.awaitingCode;
    return row;
}

// The rows show which flag wins. An open re-sit beats submitted, and submitted beats both open and
// before its start. An attempt under way stays available after closing but is not live; live are
// the scheduled rows and the open ones not yet started.
TEST(MidtermBucketsTest, EveryRowLandsInExactlyOneBucket) {
    using K = MidtermCardKind;
    struct Case {
        const char *name;
        RowFlags flags;
        K kind;
        bool live;
    };
    const Case cases[] = {
        {"submitted with a re-sit open",
         {.attempt = 1, .state = "COMPLETED", .submitted = true, .resitOpen = true},
         K::available,
         false},
        {"submitted",
         {.attempt = 1, .state = "COMPLETED", .submitted = true, .isOpen = true},
         K::past,
         false},
        {"open without an attempt", {.isOpen = true}, K::available, true},
        {"open, attempt not started", {.attempt = 2, .isOpen = true}, K::available, true},
        {"open, attempt in progress",
         {.attempt = 2, .state = "MODULE_1_ACTIVE", .isOpen = true},
         K::available,
         false},
        // Started although the window closed: it can still be resumed.
        {"started, closed", {.attempt = 2, .state = "MODULE_2_ACTIVE"}, K::available, false},
        {"before its start", {.isBeforeStart = true}, K::scheduled, true},
        {"waiting for its code", {.awaitingCode = true}, K::scheduled, true},
        {"submitted before its start", {.submitted = true, .isBeforeStart = true}, K::past, false},
        {"no flag set", {}, K::missed, false},
        {"attempt never started, closed", {.attempt = 3}, K::missed, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MidtermRow row = midterm(1, c.flags);
        EXPECT_EQ(midtermCardKind(row), c.kind);
        EXPECT_EQ(hasLiveMidterm({row}), c.live);
        const MidtermBuckets buckets = bucketMidterms({row});
        // The kind alone would not reveal a row that was put in two buckets or dropped. The sum of
        // the sizes does.
        EXPECT_EQ(buckets.available.size() + buckets.scheduled.size() + buckets.missed.size() +
                      buckets.past.size(),
                  1u);
    }
}

TEST(MidtermBucketsTest, BucketsKeepTheReplysOrder) {
    // The ids number the positions, and rows of one kind are kept apart, so 2 and 5 must come out
    // as 2, 5.
    const std::vector<MidtermRow> rows = {
        midterm(1, {.submitted = true}),     midterm(2, {.isOpen = true}),
        midterm(3, {.isBeforeStart = true}), midterm(4, {}),
        midterm(5, {.resitOpen = true}),     midterm(6, {.awaitingCode = true}),
        midterm(7, {.submitted = true}),     midterm(8, {}),
    };
    const auto ids = [](const std::vector<MidtermRow> &bucket) {
        std::vector<std::int64_t> out;
        for (const MidtermRow &row : bucket)
            out.push_back(row.midtermId);
        return out;
    };
    const MidtermBuckets buckets = bucketMidterms(rows);
    EXPECT_EQ(ids(buckets.available), (std::vector<std::int64_t>{2, 5}));
    EXPECT_EQ(ids(buckets.scheduled), (std::vector<std::int64_t>{3, 6}));
    EXPECT_EQ(ids(buckets.missed), (std::vector<std::int64_t>{4, 8}));
    EXPECT_EQ(ids(buckets.past), (std::vector<std::int64_t>{1, 7}));
    // Rows 2, 3 and 6 are live here; an empty list has none.
    EXPECT_TRUE(hasLiveMidterm(rows));
    EXPECT_FALSE(hasLiveMidterm({}));
}

} // namespace
} // namespace quorlan
