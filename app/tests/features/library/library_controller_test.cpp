/*
 * Checks how LibraryController keeps the library's filters, stores them in the student's settings
 * and caches the filtered view. The tests change filters on a controller and then look in three
 * places: the count of changed signals, the settings store's memory, and the database as a fresh
 * store reads it. Settings must be attached before changes are stored, and a reset detaches them
 * again. The search query is part of the filters but is never stored.
 */
#include "core/store/app_database.h"
#include "core/store/settings_store.h"
#include "core/store/store_test_support.h"
#include "core/store/user_store.h"
#include "features/library/library_controller.h"
#include "paper_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using test::await;

// A filter change as the library screen makes it.
using Change = std::function<void(LibraryController &)>;

class LibraryControllerTest : public ::testing::Test {
protected:
    LibraryControllerTest() {
        QObject::connect(&controller, &LibraryController::changed, [this] { ++notifications; });
    }
    // The controller lets go of the settings before the store behind them closes.
    ~LibraryControllerTest() override {
        controller.reset();
        await(store.close());
    }

    // What the settings table holds under the library's key once the
    // queued writes have run, read back as a fresh start would.
    std::optional<Json> storedOnDisk() {
        // The query has no use of its own. It waits its turn behind the queued writes, so once it
        // has answered they have run.
        await(store.database().select("SELECT 1"));
        // A new store has nothing in memory, so the value can only have come from the table.
        SettingsStore reread(store.database());
        await(reread.load());
        return reread.value(LibraryController::kSettingsKey);
    }

    // Writes through the settings store and waits for it, so both its memory and the table hold
    // the value when this returns.
    void seed(const Json &value) {
        await(store.settings().set(LibraryController::kSettingsKey, value));
    }

    test::TempFolder folder;
    UserStore store{4411, std::make_unique<AppDatabase>(folder / "user.db")};
    LibraryController controller;
    int notifications = 0;
};

struct ChangeCase {
    const char *name;
    Change change;
    bool notifies;
    std::optional<Json> stored; // what the settings hold afterwards
};

// The steps share one controller, so each builds on the one before: after the region is set to US,
// the query step notifies but leaves the stored value at usOnly, and the year step then adds 2024
// to it. Repeating a value neither notifies nor changes what is stored.
TEST_F(LibraryControllerTest, EachChangeNotifiesOnceAndStoresOnlyAChangedStoredPart) {
    const Json usOnly = {{"region", "US"}, {"year", "ALL"}, {"status", "ALL"}, {"subject", "ALL"}};
    const std::vector<ChangeCase> cases = {
        {"region", [](auto &c) { c.setRegion(RegionFilter::us); }, true, usOnly},
        {"same region again", [](auto &c) { c.setRegion(RegionFilter::us); }, false, usOnly},
        {"query", [](auto &c) { c.setQuery("math"); }, true, usOnly},
        {"year", [](auto &c) { c.setYear("2024"); }, true,
         Json{{"region", "US"}, {"year", "2024"}, {"status", "ALL"}, {"subject", "ALL"}}},
        {"status", [](auto &c) { c.setStatus(StatusFilter::completed); }, true,
         Json{{"region", "US"}, {"year", "2024"}, {"status", "completed"}, {"subject", "ALL"}}},
        {"subject", [](auto &c) { c.setSubject(SubjectFilter::readingWriting); }, true,
         Json{{"region", "US"}, {"year", "2024"}, {"status", "completed"}, {"subject", "RW"}}},
        {"clear", [](auto &c) { c.clearFilters(); }, true,
         Json{{"region", "ALL"}, {"year", "ALL"}, {"status", "ALL"}, {"subject", "ALL"}}},
        {"clear again", [](auto &c) { c.clearFilters(); }, false,
         Json{{"region", "ALL"}, {"year", "ALL"}, {"status", "ALL"}, {"subject", "ALL"}}},
    };
    controller.attachSettings(store.settings());
    for (const ChangeCase &step : cases) {
        SCOPED_TRACE(step.name);
        const int before = notifications;
        step.change(controller);
        EXPECT_EQ(notifications - before, step.notifies ? 1 : 0);
        // Memory is checked before storedOnDisk, which waits for the writes; in the other order a
        // late update of the memory could go unnoticed.
        EXPECT_EQ(store.settings().value(LibraryController::kSettingsKey), step.stored)
            << "the store's memory is updated at once";
        EXPECT_EQ(storedOnDisk(), step.stored);
    }
    EXPECT_EQ(controller.filters().query, "") << "clearing empties the search too";
}

TEST_F(LibraryControllerTest, TypingNotifiesPerEditAndNeverWrites) {
    controller.attachSettings(store.settings());
    // Attaching settings notifies by itself, so the count starts again from here.
    notifications = 0;
    for (const char *text : {"m", "ma", "mat", "math"})
        controller.setQuery(text);
    // Four edits give four signals: the controller does not merge fast typing.
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(storedOnDisk(), std::nullopt);

    // Clearing when only the query was set: default filters, a notification,
    // and still nothing written.
    controller.clearFilters();
    EXPECT_EQ(notifications, 5);
    EXPECT_EQ(controller.filters(), LibraryFilters{});
    EXPECT_EQ(storedOnDisk(), std::nullopt);
}

// The settings are never attached here, as before a student's store has opened. The store of the
// fixture exists and must stay untouched.
TEST_F(LibraryControllerTest, WithoutAStoreChangesApplyButAreNotStored) {
    controller.setStatus(StatusFilter::progress);
    EXPECT_EQ(controller.filters().status, StatusFilter::progress);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(storedOnDisk(), std::nullopt);
}

struct AttachCase {
    const char *name;
    std::optional<Json> stored;
    LibraryFilters expected;
};

// The query is set before attaching and has to survive it, as it is not among the stored fields.
// Bad values fall back one at a time: region "EU" becomes all while its year 2024 stays, and year
// "24" is dropped while its region US stays. Status and subject, missing in that last row, get
// their defaults.
TEST_F(LibraryControllerTest, AttachingReadsTheStoredFiltersKeepsTheQueryAndAlwaysNotifies) {
    const std::vector<AttachCase> cases = {
        {"nothing stored", std::nullopt, LibraryFilters{.query = "june"}},
        {"not an object", Json("US"), LibraryFilters{.query = "june"}},
        {"all four",
         Json{{"region", "INTL"}, {"year", "2023"}, {"status", "new"}, {"subject", "MATH"}},
         LibraryFilters{.region = RegionFilter::international,
                        .year = "2023",
                        .status = StatusFilter::newPaper,
                        .subject = SubjectFilter::math,
                        .query = "june"}},
        {"unknown region, the rest kept",
         Json{{"region", "EU"}, {"year", "2024"}, {"status", "progress"}, {"subject", "RW"}},
         LibraryFilters{.region = RegionFilter::all,
                        .year = "2024",
                        .status = StatusFilter::progress,
                        .subject = SubjectFilter::readingWriting,
                        .query = "june"}},
        {"bad year", Json{{"region", "US"}, {"year", "24"}},
         LibraryFilters{.region = RegionFilter::us, .query = "june"}},
    };
    for (const AttachCase &item : cases) {
        SCOPED_TRACE(item.name);
        // Detaches the settings of the row before, so that setting up this row does not write
        // through the controller.
        controller.reset();
        if (item.stored)
            seed(*item.stored);
        else
            await(store.database().execute("DELETE FROM settings"));
        // The DELETE goes straight to the database, past the settings store, so the store has to
        // load again or it would still serve the old value from memory.
        await(store.settings().load());
        controller.setQuery("june");
        const int before = notifications;
        controller.attachSettings(store.settings());
        // One signal in each case, even when nothing was stored and the filters stay as they were.
        EXPECT_EQ(notifications - before, 1);
        EXPECT_EQ(controller.filters(), item.expected);
    }
}

TEST_F(LibraryControllerTest, ResetForgetsTheStoreTheFiltersAndTheQuery) {
    seed(Json{{"region", "US"}, {"year", "2024"}, {"status", "completed"}, {"subject", "RW"}});
    controller.attachSettings(store.settings());
    controller.setQuery("form a");
    notifications = 0;

    controller.reset();
    // Dropping the store, the filters and the query together counts as one change.
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(controller.filters(), LibraryFilters{});
    EXPECT_FALSE(controller.hasSettings());

    // The next student's changes before their store opens reach nobody's.
    controller.setRegion(RegionFilter::international);
    // Had the controller kept its store, this would read region INTL with the other three fields
    // at ALL.
    EXPECT_EQ(
        storedOnDisk(),
        (Json{{"region", "US"}, {"year", "2024"}, {"status", "completed"}, {"subject", "RW"}}));
}

// The view is cached by the identity of the list and by the filters. Passing the same shared list
// again returns the same object, while an equal copy counts as a new list.
TEST_F(LibraryControllerTest, TheViewIsBuiltOncePerListAndFilters) {
    const auto reply = std::make_shared<const std::vector<PastpaperRow>>(test::samplePapers());
    const auto sameContents =
        std::make_shared<const std::vector<PastpaperRow>>(test::samplePapers());

    const LibraryView *first = &controller.viewFor(reply);
    EXPECT_EQ(first->totalCount, static_cast<int>(reply->size()));
    EXPECT_EQ(&controller.viewFor(reply), first) << "a second rebuild on one reply";
    // Copied out as a number because the calls that follow may replace the view that the pointer
    // refers to.
    const int shownBefore = first->shownCount;

    // Two replies with equal contents are two lists: a new view.
    const LibraryView &second = controller.viewFor(sameContents);
    EXPECT_EQ(second.shownCount, shownBefore);

    controller.setRegion(RegionFilter::us);
    const LibraryView &filtered = controller.viewFor(sameContents);
    EXPECT_EQ(filtered.filters.region, RegionFilter::us);
    // The sample papers include some outside the US, so the filter must bring the count down.
    EXPECT_LT(filtered.shownCount, shownBefore);

    controller.reset();
    // The region filter went with the reset, so the same list shows its full count again.
    EXPECT_EQ(controller.viewFor(sameContents).shownCount, shownBefore);
    // No list yet is valid input and gives an empty view.
    EXPECT_EQ(controller.viewFor(nullptr).totalCount, 0);
}

} // namespace
} // namespace quorlan
