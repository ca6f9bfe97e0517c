/*
 * Runs a database class against real SQLite files in a temporary folder. Each test makes databases
 * through the fixture's open(), issues statements that run on a worker thread, and awaits the
 * results on the test thread. The schema's hooks count into one log shared by the databases of a
 * test, so the counts add up over reopenings. Tests close a database before opening the same file
 * again, and what the next one reads shows what reached the disk.
 */
#include "core/store/database.h"
#include "core/store/database_error.h"
#include "store_test_support.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quorlan {
namespace {

using test::await;

// What the hooks saw, shared with the worker thread; read after awaiting.
struct HookLog {
    // Counts connection setups, so a test that opens the file twice with success expects 2, not 1.
    int setups = 0;
    int beforeOpens = 0;
};

// The creation statement has no IF NOT EXISTS: running it on an existing
// schema fails, which shows it ran once.
DatabaseSchema itemSchema(int version, std::shared_ptr<HookLog> log) {
    // The hooks hold the log by shared pointer and run on the worker thread, so the log stays
    // alive for as long as a database keeps its schema.
    return DatabaseSchema{
        .version = version,
        .creation = {"CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
        .setup =
            [log](SqliteConnection &connection) {
                ++log->setups;
                connection.execute("PRAGMA journal_mode=WAL");
                connection.execute("PRAGMA foreign_keys=ON");
            },
        .beforeOpen = [log](SqliteConnection &) { ++log->beforeOpens; },
    };
}

class DatabaseTest : public ::testing::Test {
protected:
    // Only builds the object. The file is opened by the first statement, so a refused schema
    // version shows up when that statement is awaited and not here.
    std::unique_ptr<Database> open(int version = 3) {
        return std::make_unique<Database>(folder / "items.db", itemSchema(version, log));
    }

    // Ids rise with each insert in these tests, so ordering by id gives the names in the order
    // they were added.
    std::vector<std::string> names(Database &db) {
        std::vector<std::string> out;
        for (const SqlRow &row : await(db.select("SELECT name FROM item ORDER BY id")))
            out.push_back(row.text("name"));
        return out;
    }

    void add(Database &db, const std::string &name) {
        await(db.insert("INSERT INTO item (name) VALUES (?1)", {name}));
    }

    // The databases are locals of the test bodies, so they are gone before the fixture removes
    // this folder.
    test::TempFolder folder;
    std::shared_ptr<HookLog> log = std::make_shared<HookLog>();
};

TEST_F(DatabaseTest, OpensOnTheFirstStatementAndAppliesTheSetup) {
    auto db = open();
    // Constructing the database touches no file; the select below is what creates it.
    EXPECT_FALSE(std::filesystem::exists(folder / "items.db"));
    const auto rows = await(db->select("PRAGMA journal_mode"));
    EXPECT_TRUE(std::filesystem::exists(folder / "items.db"));
    EXPECT_EQ(rows.at(0).text("journal_mode"), "wal");
    EXPECT_EQ(await(db->select("PRAGMA foreign_keys")).at(0).integer("foreign_keys"), 1);
    EXPECT_EQ(log->setups, 1);
    EXPECT_EQ(log->beforeOpens, 1);
    await(db->close());
}

TEST_F(DatabaseTest, TheFileAndItsCompanionsAreTheOwnersAlone) {
    // With a umask of 022 a file created with SQLite's default mode would come out as 0644,
    // readable by all. The 0600 expected below therefore has to come from the database code and
    // not from the environment.
    const mode_t savedUmask = ::umask(022);
    auto db = open();
    add(*db, "secret answer");
    // The companions exist only while the WAL connection is open. SQLite removes them when the
    // last connection closes, so they have to be checked before close(), and after a write that
    // has brought them into being.
    for (const char *name : {"items.db", "items.db-wal", "items.db-shm"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(folder / name));
        EXPECT_EQ(std::filesystem::status(folder / name).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    await(db->close());
    ::umask(savedUmask);
}

TEST_F(DatabaseTest, CreatesTheSchemaOnceAndRecordsItsVersion) {
    auto first = open();
    add(*first, "kept");
    await(first->close());

    // Creating the table a second time would fail, so a successful opening here means the recorded
    // version 3 was found and the creation statements were skipped.
    auto second = open();
    EXPECT_EQ(await(second->select("PRAGMA user_version")).at(0).integer("user_version"), 3);
    EXPECT_EQ(names(*second), std::vector<std::string>{"kept"});
    // Both hooks belong to the opening, not to the creation: one run for each of the two
    // databases.
    EXPECT_EQ(log->setups, 2);
    EXPECT_EQ(log->beforeOpens, 2);
    await(second->close());
}

TEST_F(DatabaseTest, RefusesAFileOfAnotherSchemaVersionAndLeavesItAlone) {
    auto first = open(3);
    add(*first, "kept");
    await(first->close());

    // The refusal has to come from the version comparison alone, because the file itself is a
    // valid database that opens as version 3 again below.
    auto other = open(4);
    for (int attempt = 0; attempt < 2; ++attempt) { // a failed opening is tried again
        try {
            await(other->select("SELECT 1"));
            FAIL() << "opened a file of schema version 3 as version 4";
        } catch (const SchemaVersionError &error) {
            EXPECT_EQ(error.stored(), 3);
            EXPECT_EQ(error.expected(), 4);
            EXPECT_STREQ(error.what(),
                         "the database has schema version 3, this build reads only version 4");
        }
    }
    // The single count comes from the first database. Neither refused attempt got as far as the
    // beforeOpen hook, so that hook can rely on a file of the right version.
    EXPECT_EQ(log->beforeOpens, 1);
    await(other->close());

    // Opening as version 3 once more shows that the refused attempts changed neither the stored
    // version nor the rows.
    auto again = open(3);
    EXPECT_EQ(names(*again), std::vector<std::string>{"kept"});
    await(again->close());
}

TEST_F(DatabaseTest, ANestedTransactionRollsBackAloneAndTheOuterOneRollsBackAll) {
    struct Case {
        bool innerFails;
        bool outerFails;
        std::vector<std::string> kept;
    };
    // The four combinations of failures. When just the inner part fails, 'inner' is lost while
    // 'outer' and 'after' stay; when the outer one fails nothing stays, even if the inner part had
    // ended well before.
    const Case cases[] = {
        {false, false, {"outer", "inner", "after"}},
        {true, false, {"outer", "after"}},
        {false, true, {}},
        {true, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "inner fails " << c.innerFails << ", outer fails " << c.outerFails);
        auto db = open();
        // The cases share one file, so rows kept by the case before have to go first.
        await(db->execute("DELETE FROM item"));
        bool outerFailed = false;
        try {
            // The case is captured by value, as the step runs on the worker thread.
            await(db->transaction([c](SqliteConnection &connection) {
                connection.insert("INSERT INTO item (name) VALUES ('outer')");
                try {
                    connection.transaction([c](SqliteConnection &inner) {
                        inner.insert("INSERT INTO item (name) VALUES ('inner')");
                        // The NULL breaks the NOT NULL rule after 'inner' has already been
                        // inserted, so there is a finished write for the nested rollback to undo.
                        if (c.innerFails)
                            inner.execute("INSERT INTO item (name) VALUES (NULL)");
                    });
                } catch (const DatabaseError &) {
                    // The outer step goes on without the inner part.
                }
                // Runs in either case, which proves that the outer transaction is still open and
                // writable after the nested one has rolled back.
                connection.insert("INSERT INTO item (name) VALUES ('after')");
                if (c.outerFails)
                    throw std::runtime_error("outer step failed");
            }));
        } catch (const std::runtime_error &) {
            outerFailed = true;
        }
        EXPECT_EQ(outerFailed, c.outerFails);
        EXPECT_EQ(names(*db), c.kept);
        // The connection is usable and outside any transaction afterwards.
        EXPECT_FALSE(await(
            db->run([](SqliteConnection &connection) { return connection.inTransaction(); })));
        await(db->close());
    }
}

TEST_F(DatabaseTest, FailuresCarrySqlitesMessageAndCode) {
    struct Case {
        const char *sql;
        SqlParams params;
        const char *message;
        int code;
    };
    // The first three messages are SQLite's own, with extended codes that tell one constraint from
    // another. The last two cases need checks on top of SQLite, which would read an unbound
    // parameter as NULL and compile just the first statement of a text.
    const Case cases[] = {
        {"SELECT * FROM missing", {}, "no such table: missing", SQLITE_ERROR},
        {"INSERT INTO item (name) VALUES (?1)",
         {nullptr},
         "NOT NULL constraint failed: item.name",
         SQLITE_CONSTRAINT_NOTNULL},
        {"INSERT INTO item (id, name) VALUES (1, 'a')",
         {},
         "UNIQUE constraint failed: item.id",
         SQLITE_CONSTRAINT_PRIMARYKEY},
        {"SELECT ?1, ?2", {std::int64_t{1}}, "the statement takes 2 values, 1 given", SQLITE_RANGE},
        {"SELECT 1; DROP TABLE item", {}, "more than one statement in the text", SQLITE_MISUSE},
    };
    auto db = open();
    // This row holds id 1, which the primary key case then tries to take again.
    await(db->execute("INSERT INTO item (id, name) VALUES (1, 'a')"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            await(db->execute(c.sql, c.params));
            ADD_FAILURE() << "no failure";
        } catch (const DatabaseError &error) {
            EXPECT_STREQ(error.what(), c.message);
            EXPECT_EQ(error.code(), c.code);
        }
    }
    // The table still exists with its one row, so the DROP behind the semicolon never ran and the
    // failed inserts left nothing behind.
    EXPECT_EQ(names(*db), std::vector<std::string>{"a"});
    await(db->close());
}

TEST_F(DatabaseTest, AFailedTransactionRollsBack) {
    auto db = open();
    // The first insert succeeds on its own; an empty table afterwards shows that it was undone
    // with the failing one. The error still reaches the caller as a DatabaseError after the
    // rollback.
    EXPECT_THROW(await(db->transaction([](SqliteConnection &connection) {
                     connection.insert("INSERT INTO item (name) VALUES ('first')");
                     connection.execute("INSERT INTO item (name) VALUES (NULL)");
                 })),
                 DatabaseError);
    EXPECT_TRUE(names(*db).empty());
    await(db->close());
}

TEST_F(DatabaseTest, BoundValuesStayValues) {
    auto db = open();
    // Pasted into the statement's text, this would end the string literal and drop the table. As a
    // bound value it is stored and compared character for character.
    const std::string hostile = "x'); DROP TABLE item; --";
    add(*db, hostile);
    const auto rows = await(db->select("SELECT name FROM item WHERE name = ?1", {hostile}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("name"), hostile);
    EXPECT_EQ(names(*db), std::vector<std::string>{hostile});
    await(db->close());
}

TEST_F(DatabaseTest, EveryStorageClassRoundTrips) {
    auto db = open();
    // The integer is -(2^53 + 1), which a double cannot hold, so a detour through floating point
    // would change it. The text has a two-byte UTF-8 character, and the first blob starts with a
    // zero byte that would cut it short if it were handled as a C string.
    const SqlValue values[] = {
        nullptr,       std::int64_t{-9007199254740993},
        2.5,           std::string("caf\xc3\xa9"),
        std::string(), SqlBlob{0, 1, 255},
        SqlBlob{}, // an empty blob stays a blob, not NULL
    };
    for (const SqlValue &value : values) {
        // A bare parameter has no column affinity, so SQLite hands the value back in the storage
        // class it was bound with.
        const auto rows = await(db->select("SELECT ?1 AS v", {value}));
        EXPECT_EQ(rows.at(0).value("v"), value) << "kind " << value.index();
    }
    await(db->close());
}

TEST_F(DatabaseTest, StatementsOfTwoCallersRunOneAtATimeInTheOrderIssued) {
    auto db = open();
    await(db->execute("SELECT 1"));                            // opened
    auto order = std::make_shared<std::vector<std::string>>(); // worker only, until awaited
    auto busy = std::make_shared<std::atomic<int>>(0);
    auto overlapped = std::make_shared<std::atomic<bool>>(false);
    auto workerThreads = std::make_shared<std::vector<QThread *>>();
    // Makes one job for both kinds of call. The shared pointers are captured by value, so the
    // state outlives the test body if a job is still queued when an assertion ends the test early.
    auto job = [order, busy, overlapped, workerThreads](std::string name) {
        return [order, busy, overlapped, workerThreads, name](SqliteConnection &connection) {
            // fetch_add returns the count before the addition: anything but 0 means another job
            // was between its start and its end.
            if (busy->fetch_add(1) != 0)
                overlapped->store(true);
            workerThreads->push_back(QThread::currentThread());
            connection.insert("INSERT INTO item (name) VALUES (?1)", {name});
            order->push_back(name);
            busy->fetch_sub(1);
            // The count serves as a sequence number: the first job sees 1 row, the twentieth sees
            // 20.
            return connection.select("SELECT COUNT(*) AS n FROM item").at(0).integer("n");
        };
    };
    std::vector<std::shared_ptr<Completion<std::int64_t>>> results;
    for (int i = 0; i < 10; ++i) {
        // Transactions and plain runs alternate, so the order holds only if both kinds go through
        // the same queue. Nothing is awaited in the loop, which lets the calls pile up.
        results.push_back(test::observe(db->transaction(job("a" + std::to_string(i)))));
        results.push_back(test::observe(db->run(job("b" + std::to_string(i)))));
    }
    const auto last = results.back();
    // Issued last, so once it has answered the jobs before it must have ended. From here on the
    // plain vectors can be read without a lock.
    EXPECT_EQ(await(db->run([](SqliteConnection &) { return 0; })), 0);
    ASSERT_TRUE(last->isSettled());
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back("a" + std::to_string(i));
        expected.push_back("b" + std::to_string(i));
    }
    EXPECT_EQ(*order, expected);
    EXPECT_FALSE(overlapped->load());
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i]->outcome().get(), static_cast<std::int64_t>(i + 1));
    for (QThread *thread : *workerThreads) {
        // One thread runs all the jobs, and it is not the thread that issued them.
        EXPECT_EQ(thread, workerThreads->front());
        EXPECT_NE(thread, QThread::currentThread());
    }
    await(db->close());
}

TEST_F(DatabaseTest, CloseRunsTheQueuedWorkFirstAndRefusesLaterCalls) {
    auto db = open();
    // Not awaited, so the insert, and the opening it needs, may still be waiting when close() is
    // called.
    auto queued = test::observe(db->insert("INSERT INTO item (name) VALUES ('queued')"));
    await(db->close());
    EXPECT_TRUE(queued->isSettled());
    // The first insert into an empty table returns row id 1.
    EXPECT_EQ(queued->outcome().get(), 1);
    try {
        await(db->select("SELECT 1"));
        FAIL() << "a closed database answered";
    } catch (const DatabaseError &error) {
        EXPECT_STREQ(error.what(), "the database is closed");
    }
    await(db->close()); // a second close is harmless

    // A new object on the same file shows that the queued row was really written before the close.
    auto reopened = open();
    EXPECT_EQ(names(*reopened), std::vector<std::string>{"queued"});
    await(reopened->close());
}

} // namespace
} // namespace quorlan
