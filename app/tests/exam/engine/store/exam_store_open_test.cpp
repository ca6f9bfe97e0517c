/*
 * Checks what happens around opening the store's file and what its columns hold on disk. The store
 * opens the file lazily, so a test can either prepare a file before the first statement or look at
 * the one that statement creates. Reopening then shows which state survives and which is reset.
 * The sealing tests write through the store, inspect or damage the stored bytes through a second
 * connection, and read again through the store.
 */
#include "core/store/database_error.h"
#include "exam/engine/store/stored_row.h"
#include "exam_store_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using test::await;
using test::ExamStoreTest;

// The key joins attempt, module and seq, so `syncItem(7, 11, 1)` gets "sync.7.11.1" and items that
// differ in one of the three get different keys.
OutboxItem syncItem(std::int64_t attemptId, std::int64_t module, std::int64_t seq) {
    return OutboxItem{
        .attemptId = attemptId,
        .lane = OutboxLane::exam,
        .kind = OutboxKind::sync,
        .idemKey = "sync." + std::to_string(attemptId) + "." + std::to_string(module) + "." +
                   std::to_string(seq),
        .payload = Json{{"seq", seq}, {"answer", "B"}},
        .coversModule = module,
        .coversSeq = seq,
    };
}

TEST_F(ExamStoreTest, OpeningANewFileCreatesTheSchemaOnceAndRecordsItsVersion) {
    EXPECT_TRUE(std::filesystem::is_directory(folder / "media"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "media"));
    EXPECT_FALSE(std::filesystem::exists(dbFile())); // opens with the first statement

    // This first statement creates the file and its schema; the raw reads below depend on it
    // having run.
    EXPECT_EQ(await(store->countAllUnsent()), 0);
    std::vector<std::string> objects;
    // SQLite's own objects are filtered out, and the rowid order is the order of creation, so the
    // expected list pins that order as well.
    for (const SqlRow &row : raw("SELECT type, name FROM sqlite_master WHERE name NOT LIKE "
                                 "'sqlite_%' ORDER BY rowid"))
        objects.push_back(row.text("type") + " " + row.text("name"));
    const std::vector<std::string> expected{
        "table attempt",    "index attempt_by_ref", "table journal",      "table answer_state",
        "table outbox",     "index outbox_by_lane", "table content",      "table media",
        "table annotation", "table notes",          "table desmos_state", "table view_state",
        "table receipt"};
    EXPECT_EQ(objects, expected);
    EXPECT_EQ(raw("PRAGMA user_version").front().integer("user_version"),
              ExamDatabase::kSchemaVersion);
    // The write-ahead log is kept in the file; the other two hold per
    // connection, as the schema's setup makes every connection of the store.
    EXPECT_EQ(raw("PRAGMA journal_mode").front().text("journal_mode"), "wal");
    auto connection = SqliteConnection::open(dbFile());
    ExamDatabase::schema().setup(*connection);
    // SQLite reports `synchronous` as a number, where 2 stands for FULL.
    EXPECT_EQ(connection->select("PRAGMA synchronous").front().integer("synchronous"), 2);
    EXPECT_EQ(connection->select("PRAGMA foreign_keys").front().integer("foreign_keys"), 1);
    connection.reset();

    // A second open keeps what is there and creates nothing (the creation
    // statements have no IF NOT EXISTS and would fail).
    ASSERT_TRUE(await(store->enqueue(syncItem(7, 11, 1))));
    reopen();
    EXPECT_EQ(await(store->countAllUnsent()), 1);
}

TEST_F(ExamStoreTest, AFileOfAnotherSchemaVersionIsRefusedAndLeftAlone) {
    {
        // The fixture's store exists already but has not touched the file, so this connection
        // still gets there first. The block closes it before the store runs its first statement.
        auto connection = SqliteConnection::open(dbFile());
        connection->execute("CREATE TABLE other (x INTEGER)");
        connection->setUserVersion(ExamDatabase::kSchemaVersion + 1);
    }
    // The refusal shows at the first job and not in `ExamStore::open`, because the version is read
    // when the file is opened.
    EXPECT_THROW(await(store->countAllUnsent()), SchemaVersionError);
    EXPECT_EQ(raw("PRAGMA user_version").front().integer("user_version"),
              ExamDatabase::kSchemaVersion + 1);
    EXPECT_TRUE(raw("SELECT name FROM sqlite_master WHERE name = 'outbox'").empty());
}

TEST_F(ExamStoreTest, RowsLeftInFlightArePendingAfterTheNextOpen) {
    ASSERT_TRUE(await(store->enqueue(syncItem(7, 11, 1))));
    // Uses another module on purpose: a second pending sync for module 11 would replace the first
    // one.
    ASSERT_TRUE(await(store->enqueue(syncItem(7, 12, 2))));
    const auto first = await(store->nextPending(7, OutboxLane::exam));
    ASSERT_TRUE(first);
    await(store->markInflight(first->id));
    // The rows were inserted one after the other into a new table, so the second has the id after
    // the first.
    await(store->markDead(first->id + 1, "gone"));
    reopen();
    // Dead rows are not listed as unsent, which leaves one item here and is why the dead row is
    // checked through raw SQL below.
    const auto items = await(store->unsentItems(7));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, first->id);
    EXPECT_EQ(items[0].state, OutboxState::pending);
    EXPECT_EQ(items[0].idemKey, first->idemKey); // sent again under the same key
    // Only in-flight rows move; a dead row stays dead.
    EXPECT_EQ(raw("SELECT state FROM outbox WHERE id = ?1", {first->id + 1}).front().text("state"),
              "dead");
}

TEST_F(ExamStoreTest, SealedColumnsHoldNoPlainTextOnDiskAndReadBackEqual) {
    const std::string secret = "Answer-Ω-Secret";
    AttemptRecord attempt{.id = 7, .moduleIds = {11}, .localPhase = "running"};
    attempt.test = TestInfo{.id = 3, .subject = "MATH", .title = secret};
    await(store->upsertAttempt(attempt));
    // No op is named, and the answer read back at the end shows that the default one stores the
    // value in the cell.
    await(store->writeJournal(
        JournalEntry{.attemptId = 7, .seq = 1, .moduleId = 11, .qid = 101, .value = secret}));
    OutboxItem item = syncItem(7, 11, 1);
    item.payload = Json{{"answer", secret}};
    ASSERT_TRUE(await(store->enqueue(item)));
    const Question question{.id = 101, .order = 1, .questionType = "MATH", .questionText = secret};
    await(store->saveContent("sha256:aa", 11, {question}, 5));
    await(store->writeNotes("7", secret));

    struct Column {
        const char *table;
        const char *column;
    };
    const Column sealedColumns[] = {{"attempt", "test"},       {"journal", "value"},
                                    {"answer_state", "value"}, {"outbox", "payload"},
                                    {"content", "blob"},       {"notes", "text"}};
    for (const Column &c : sealedColumns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const auto rows = raw(std::string("SELECT ") + c.column + " AS v FROM " + c.table);
        // Each table was written once above, so `front()` is certain to be the row that holds the
        // secret.
        ASSERT_EQ(rows.size(), 1u);
        const SqlBlob stored = blobColumn(rows.front(), "v");
        const std::string bytes(stored.begin(), stored.end());
        // The marker shows that the value went through the bridge; the two searches after it show
        // that no readable text was left beside it.
        EXPECT_TRUE(bytes.starts_with(test::FakeSealingBridge::kMarker));
        EXPECT_EQ(bytes.find(secret), std::string::npos);
        // Catches text whose Ω was written in other bytes, which the search for the whole secret
        // would miss.
        EXPECT_EQ(bytes.find("Answer"), std::string::npos);
    }

    EXPECT_EQ(await(store->attemptById(7))->test->title, secret);
    EXPECT_EQ(await(store->journalSince(7, 11, 0)).at(0).value, secret);
    EXPECT_EQ(await(store->answers(7, 11)).at(101).value, secret);
    EXPECT_EQ(await(store->unsentItems(7)).at(0).payload, item.payload);
    EXPECT_EQ(await(store->content("sha256:aa"))->at(0), question);
    EXPECT_EQ(await(store->readNotes("7")), secret);
}

TEST_F(ExamStoreTest, ASealedValueThatIsNotUtf8FailsToRead) {
    await(store->writeJournal(JournalEntry{.attemptId = 7, .seq = 1, .moduleId = 11}));
    // 0xC3 starts a two-byte UTF-8 sequence and 0x28 cannot continue one. The bytes are sealed
    // properly, so the value opens and fails only when it is turned into text.
    const QByteArray bad = bridge.seal(QByteArray("\xC3\x28", 2));
    rawExecute("UPDATE journal SET value = ?1", {SqlBlob(bad.begin(), bad.end())});
    EXPECT_THROW(await(store->journalSince(7, 11, 0)), JsonFormatError);
}

} // namespace
} // namespace quorlan
