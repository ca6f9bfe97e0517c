/*
 * Opens one user's store at a time and checks its database, its settings map and its separation
 * from other users. Settings are written as JSON text to a table and read from a map in memory,
 * which is filled on opening and changed by each set(). The getters therefore need no waiting,
 * while writes and load() are awaited. Several tests go around the settings object with SQL to see
 * or plant what is in the table.
 */
#include "core/store/settings_store.h"
#include "core/store/user_store.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace quorlan {
namespace {

namespace fs = std::filesystem;
using test::await;

class UserStoreTest : public ::testing::Test {
protected:
    // Comes back only when the opening has ended, so the settings can be read straight away.
    std::unique_ptr<UserStore> openStore(std::int64_t userId = 42) {
        return await(openUserStore(paths, userId));
    }

    test::TempFolder folder;
    // Built from the folder's path, so it must stay below the folder.
    AppPaths paths{folder.path()};
};

TEST_F(UserStoreTest, OpensTheUsersDatabaseWithItsPragmasTablesAndVersion) {
    auto store = openStore(42);
    EXPECT_EQ(store->userId(), 42);
    EXPECT_EQ(store->database().file(), paths.userDatabase(42));
    EXPECT_TRUE(fs::exists(paths.userDatabase(42)));
    Database &db = store->database();
    EXPECT_EQ(await(db.select("PRAGMA journal_mode")).at(0).text("journal_mode"), "wal");
    // This setting belongs to the connection and is not stored in the file, so it has to be read
    // through the store's own database.
    EXPECT_EQ(await(db.select("PRAGMA synchronous")).at(0).integer("synchronous"), 2); // FULL
    EXPECT_EQ(await(db.select("PRAGMA foreign_keys")).at(0).integer("foreign_keys"), 1);
    EXPECT_EQ(await(db.select("PRAGMA user_version")).at(0).integer("user_version"), 1);
    const auto tables =
        await(db.select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    // The exact number makes the test fail when a table is added to the schema, and stops it
    // before the rows are indexed.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].text("name"), "home_cache");
    EXPECT_EQ(tables[1].text("name"), "settings");
    await(store->close());
}

TEST_F(UserStoreTest, AMissingTableIsCreatedAgainOnTheNextOpening) {
    auto store = openStore();
    // Dropping a table leaves the recorded user_version as it was. Bringing the table back
    // therefore cannot depend on the version number alone; the next opening has to notice or
    // recreate it by itself.
    await(store->database().execute("DROP TABLE home_cache"));
    await(store->close());
    auto again = openStore();
    EXPECT_EQ(await(again->homeCache().read()), std::nullopt);
    await(again->close());
}

TEST_F(UserStoreTest, SettingsSurviveReopeningAndAreLoadedOnOpen) {
    auto store = openStore();
    const Json filters = Json::parse(R"({"subject": "MATH", "status": ["new"]})");
    await(store->settings().set("library.filters", filters));
    await(store->settings().setUpdateChannel(UpdateChannel::beta));
    await(store->close());

    auto again = openStore();
    // Nothing is loaded explicitly here: the values can only have come from the file during
    // openStore().
    EXPECT_EQ(again->settings().libraryFilters(), filters);
    EXPECT_EQ(again->settings().updateChannel(), UpdateChannel::beta);
    // Strings are stored as JSON, so the column holds "beta" with its quotation marks and not the
    // bare word.
    EXPECT_EQ(await(again->database().select("SELECT value FROM settings WHERE key = ?1",
                                             {std::string("update.channel")}))
                  .at(0)
                  .text("value"),
              "\"beta\"");
    await(again->close());
}

TEST_F(UserStoreTest, SetChangesTheMapBeforeTheWriteEnds) {
    auto store = openStore();
    auto written = test::observe(store->settings().set("library.filters", Json::object()));
    // Nothing is awaited between set() and these two checks, so they see the state right after the
    // call: the new value is readable although its write is still under way.
    EXPECT_FALSE(written->isSettled());
    EXPECT_EQ(store->settings().libraryFilters(), Json::object());
    // Closing lets the pending write end first, so no setting is lost by closing right after a
    // change.
    await(store->close());
    EXPECT_TRUE(written->isSettled());
}

TEST_F(UserStoreTest, LibraryFiltersAreOnlyAnObject) {
    struct Case {
        const char *stored;
        bool read;
    };
    // An empty object is a value and is returned as such; an array, a string or null counts as no
    // filters.
    const Case cases[] = {
        {R"({"subject": "MATH"})", true},
        {"{}", true},
        {R"(["MATH"])", false},
        {R"("MATH")", false},
        {"null", false},
    };
    auto store = openStore();
    EXPECT_EQ(store->settings().libraryFilters(), std::nullopt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // set() takes any JSON, so the check for an object has to be made when the filters are
        // read.
        await(store->settings().set("library.filters", Json::parse(c.stored)));
        const auto filters = store->settings().libraryFilters();
        EXPECT_EQ(filters.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(*filters, Json::parse(c.stored));
        }
    }
    await(store->close());
}

TEST_F(UserStoreTest, OnlyBetaReadsAsTheBetaChannel) {
    struct Case {
        const char *stored;
        UpdateChannel channel;
    };
    // The match is exact and case-sensitive. Unknown words and other JSON types fall back to
    // stable, so a damaged setting cannot put a user on beta.
    const Case cases[] = {
        {R"("beta")", UpdateChannel::beta},
        {R"("stable")", UpdateChannel::stable},
        {R"("Beta")", UpdateChannel::stable},
        {"1", UpdateChannel::stable},
    };
    auto store = openStore();
    // With no entry the answer is none, which a caller can tell apart from a stored stable.
    EXPECT_EQ(store->settings().updateChannel(), std::nullopt);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        await(store->settings().set("update.channel", Json::parse(c.stored)));
        EXPECT_EQ(store->settings().updateChannel(), c.channel);
    }
    std::ostringstream text;
    text << UpdateChannel::beta;
    // The printed form differs from the stored word "beta", so the stream output is not fit for
    // saving.
    EXPECT_EQ(text.str(), "UpdateChannel.beta");
    await(store->close());
}

TEST_F(UserStoreTest, ASettingThatIsNotJsonIsLeftOutAndStaysInTheTable) {
    auto store = openStore();
    // Planted behind the settings object's back: the map knows nothing of these rows until load()
    // reads the table again. One row is good and one is cut off, to show that the bad one does not
    // stop the good one.
    await(store->database().execute(
        "INSERT INTO settings (key, value) VALUES ('update.channel', '\"beta\"'), "
        "('library.filters', '{broken')"));
    await(store->settings().load());
    EXPECT_EQ(store->settings().updateChannel(), UpdateChannel::beta);
    EXPECT_EQ(store->settings().value("library.filters"), std::nullopt);
    // Loading skips the broken row without deleting it, so both rows are still there.
    EXPECT_EQ(
        await(store->database().select("SELECT COUNT(*) AS n FROM settings")).at(0).integer("n"),
        2);
    await(store->close());
}

TEST_F(UserStoreTest, OtherUsersDatabasesStayApart) {
    auto first = openStore(1);
    await(first->settings().setUpdateChannel(UpdateChannel::beta));
    await(first->close());
    // Same folder, other id: the beta setting is missing because it lies in the first user's file.
    auto second = openStore(2);
    EXPECT_EQ(second->settings().updateChannel(), std::nullopt);
    await(second->close());
}

} // namespace
} // namespace quorlan
