/*
 * Saves, reads and touches the one-row home cache through its public calls, and checks the table
 * itself with direct SQL where the cache would hide the details. A save replaces the row, a touch
 * changes an existing row only, and a read gives the row back or nothing. The fixture keeps cache
 * and test on the same database, so both see the same row at once.
 */
#include "core/store/app_database.h"
#include "core/store/home_cache.h"
#include "store_test_support.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::await;

constexpr const char *kHome = R"({"schema": 1, "server_now": "2026-10-11T09:00:00.000Z",
  "student": {"id": 4411, "first_name": "Lena", "last_name": "Okafor"},
  "app": {"latest_version": "0.3.2", "minimum_version": null, "update_url": "",
          "update": "none", "message": ""},
  "midterms": [], "pastpapers": []})";

// The student id is the one thing that varies, which lets a test tell two saved payloads apart.
HomeResponse home(std::int64_t studentId = 4411) {
    auto value = readJsonText<HomeResponse>(kHome);
    value.student.id = studentId;
    return value;
}

// The 456 microseconds at the end are there to be lost: the table keeps whole milliseconds, so
// reads must give .123.
const Instant kFetched = Instant(1'760'173'200'123'456us); // 2025-10-11T09:00:00.123456Z

class HomeCacheTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the database is closed while the folder still
    // exists.
    ~HomeCacheTest() override { await(db->close()); }

    // Asks the table directly, because read() gives nothing both for a missing row and for an
    // unreadable one.
    std::int64_t rowCount() {
        return await(db->select("SELECT COUNT(*) AS n FROM home_cache")).at(0).integer("n");
    }

    test::TempFolder folder;
    std::unique_ptr<AppDatabase> db = std::make_unique<AppDatabase>(folder / "store-1.db");
    // Holds on to the database above, so it has to be declared after it.
    HomeCache cache{*db};
};

TEST_F(HomeCacheTest, ReadsBackWhatWasSaved) {
    // A cache that was never filled is an ordinary answer, not a failure.
    EXPECT_EQ(await(cache.read()), std::nullopt);
    await(cache.save(home(), "\"v1\"", kFetched));
    const auto cached = await(cache.read());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->home.toJson(), home().toJson());
    // The quotation marks are part of an HTTP entity tag and have to survive storage.
    EXPECT_EQ(cached->etag, "\"v1\"");
    EXPECT_EQ(cached->fetchedAt, Instant(1'760'173'200'123ms));
}

TEST_F(HomeCacheTest, ASecondSaveReplacesTheOneRow) {
    await(cache.save(home(1), "\"v1\"", kFetched));
    // Saving without an etag clears the old one. Were "v1" kept, it would be paired with a payload
    // it does not describe.
    await(cache.save(home(2), std::nullopt, kFetched + 1s));
    EXPECT_EQ(rowCount(), 1);
    const auto cached = await(cache.read());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->home.student.id, 2);
    EXPECT_EQ(cached->etag, std::nullopt);
    EXPECT_EQ(cached->fetchedAt, Instant(1'760'173'201'123ms));
}

TEST_F(HomeCacheTest, TouchMovesTheFetchTimeAndKeepsTheEtagUnlessGivenOne) {
    struct Case {
        std::optional<std::string> given;
        std::optional<std::string> kept;
    };
    const Case cases[] = {{std::nullopt, "\"v1\""}, {"\"v2\"", "\"v2\""}};
    for (const Case &c : cases) {
        // Saving anew puts the etag back to "v1", so the second case does not depend on what the
        // first left.
        await(cache.save(home(), "\"v1\"", kFetched));
        await(cache.touch(kFetched + 30s, c.given));
        const auto cached = await(cache.read());
        ASSERT_TRUE(cached.has_value());
        EXPECT_EQ(cached->etag, c.kept);
        EXPECT_EQ(cached->fetchedAt, Instant(1'760'173'230'123ms));
    }
}

TEST_F(HomeCacheTest, TouchWithoutARowWritesNothing) {
    // A touch has no payload to store, so without a row it must not create one.
    await(cache.touch(kFetched, "\"v1\""));
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(await(cache.read()), std::nullopt);
}

TEST_F(HomeCacheTest, ABrokenPayloadReadsAsNoneAndTheRowStays) {
    const std::string withoutStudent = [] {
        Json document = parseJson(kHome);
        document.erase("student");
        return document.dump();
    }();
    // Three depths of damage: text that is not JSON, JSON of the wrong kind, and an object that
    // lacks a required part.
    for (const std::string &payload :
         {std::string("not json"), std::string("[]"), withoutStudent}) {
        SCOPED_TRACE(payload);
        // Written with SQL because save() takes only a well-formed response. The fixed id 1 makes
        // each payload replace the one before, so the count stays 1.
        await(db->execute("INSERT OR REPLACE INTO home_cache (id, etag, payload, fetched_wall_ms) "
                          "VALUES (1, NULL, ?1, 0)",
                          {payload}));
        EXPECT_EQ(await(cache.read()), std::nullopt);
        EXPECT_EQ(rowCount(), 1);
    }
}

TEST_F(HomeCacheTest, InstantsAreStoredRoundedDownToTheMillisecond) {
    struct Case {
        Instant fetched;
        std::int64_t stored;
    };
    // Integer division would turn -1500 microseconds into -1 millisecond, later than the real
    // instant. Rounding down gives -2, so a stored time is never after the true one.
    const Case cases[] = {
        {Instant(1'999us), 1},
        {Instant(-1us), -1},     // 1969-12-31T23:59:59.999999Z
        {Instant(-1'500us), -2}, // not -1: down, not toward zero
        {Instant(-2'000us), -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        await(cache.save(home(), std::nullopt, c.fetched));
        // Looks at the column itself, so that a wrong rounding in save() cannot be cancelled out
        // by read().
        EXPECT_EQ(await(db->select("SELECT fetched_wall_ms FROM home_cache"))
                      .at(0)
                      .integer("fetched_wall_ms"),
                  c.stored);
        EXPECT_EQ(await(cache.read())->fetchedAt, Instant(std::chrono::milliseconds(c.stored)));
    }
}

} // namespace
} // namespace quorlan
