/*
 * Checks how ExamStore keeps attempts: what reads back after a write, what a second write may
 * replace, and what happens when an attempt ends. Records are written through the store and read
 * again with attemptById(), while raw SQL serves where a test must see or spoil the stored row
 * itself. Several rules depend on order: a server state is taken or ignored by its version, and
 * the first end time and first receipt stay. Each operation is awaited before the next begins, so
 * that order is fixed.
 */
#include "exam_store_fixture.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::await;
using test::ExamStoreTest;

// Sets the unchanged flag and one question, both of which the store leaves out of module
// descriptions, so a test can tell that they were removed.
ModuleContent module(std::int64_t id, std::int64_t order) {
    return ModuleContent{.id = id,
                         .order = order,
                         .timeLimitMinutes = 32,
                         .questionCount = 2,
                         .contentHash = "sha256:" + std::to_string(id),
                         .unchanged = true,
                         .questions = std::vector<Question>{Question{.id = 1}}};
}

// Gives the fields telling values, so that a column lost on the way shows up when whole records
// are compared. The end time stays empty, and tests that need one set it through markTerminal().
AttemptRecord fullRecord() {
    return AttemptRecord{
        .id = 7,
        .kind = AttemptKind::midterm,
        .refId = 3,
        .serverState = AttemptState::module1Active,
        .serverVersion = 4,
        .moduleIds = {11, 12},
        .activeModuleId = 11,
        .localPhase = "running",
        .contentHashes = {{11, "sha256:11"}, {12, "sha256:12"}},
        .ackedSeq = {{11, 5}},
        .remainingMsAtTick = 60'000,
        .tickWallMs = 1'700'000'000'000,
        .paused = true,
        .terminalAt = std::nullopt,
        .test = TestInfo{.id = 3, .subject = "MATH", .title = "Midterm"},
        .moduleMeta = {module(11, 1), module(12, 2)},
        .updatedWallMs = 99,
    };
}

TEST_F(ExamStoreTest, AnAttemptReadsBackAsWrittenWithModuleDescriptionsWithoutQuestions) {
    const AttemptRecord written = fullRecord();
    await(store->upsertAttempt(written));
    AttemptRecord expected = written;
    // These two fields are the only permitted losses: the comparison covers the whole record, so
    // order, time limit, question count and hash must survive.
    for (ModuleContent &description : expected.moduleMeta) {
        description.unchanged = false;
        description.questions = std::nullopt;
    }
    EXPECT_EQ(await(store->attemptById(7)), expected);
    // An unknown id gives an empty result and not an error.
    EXPECT_EQ(await(store->attemptById(8)), std::nullopt);
    // The first 40 characters end right after the third key, which fixes the order and spelling of
    // the leading keys and leaves the rest of the text free.
    EXPECT_EQ(raw("SELECT module_meta FROM attempt").front().text("module_meta").substr(0, 40),
              R"([{"id":11,"order":1,"time_limit_minutes")");
}

TEST_F(ExamStoreTest, UpsertingAnExistingAttemptKeepsEverythingButItsIdentityAndContent) {
    await(store->upsertAttempt(fullRecord()));
    // Ends the attempt before the second write, to show that an upsert does not reopen it: the
    // phase must stay at done and not become welcome.
    await(store->markTerminal(7, 500));

    // These values clash with the stored row: version 1 against 4, completed against
    // module1Active. The second write takes over the kind, the reference, the module ids and the
    // update time, and leaves the progress alone.
    AttemptRecord again{.id = 7,
                        .kind = AttemptKind::pastpaper,
                        .refId = 9,
                        .serverState = AttemptState::completed,
                        .serverVersion = 1,
                        .moduleIds = {21},
                        .localPhase = "welcome",
                        .updatedWallMs = 200};
    await(store->upsertAttempt(again)); // no test, empty module list
    AttemptRecord expected = *await(store->attemptById(7));
    EXPECT_EQ(expected.kind, AttemptKind::pastpaper);
    EXPECT_EQ(expected.refId, 9);
    EXPECT_EQ(expected.moduleIds, std::vector<std::int64_t>{21});
    EXPECT_EQ(expected.updatedWallMs, 200);
    // Kept from the first write.
    EXPECT_EQ(expected.serverState, AttemptState::module1Active);
    EXPECT_EQ(expected.serverVersion, 4);
    EXPECT_EQ(expected.localPhase, "done");
    EXPECT_EQ(expected.terminalAt, 500);
    EXPECT_EQ(expected.ackedSeq, (std::map<std::int64_t, std::int64_t>{{11, 5}}));
    EXPECT_EQ(expected.remainingMsAtTick, 60'000);
    EXPECT_TRUE(expected.paused);
    // A record without a test or module descriptions leaves the stored ones in place, so a caller
    // that has not loaded the content cannot wipe them. The next write shows both replaced once
    // they are given.
    EXPECT_EQ(expected.test->title, "Midterm");
    EXPECT_EQ(expected.moduleMeta.size(), 2u);

    again.test = TestInfo{.id = 9, .subject = "READING_WRITING", .title = "New"};
    again.moduleMeta = {module(21, 1)};
    await(store->upsertAttempt(again));
    const AttemptRecord replaced = *await(store->attemptById(7));
    EXPECT_EQ(replaced.test->title, "New");
    // The new list replaces the old one as a whole: one entry, not the earlier two with a third
    // added.
    ASSERT_EQ(replaced.moduleMeta.size(), 1u);
    EXPECT_EQ(replaced.moduleMeta[0].id, 21);
}

TEST_F(ExamStoreTest, AttemptFieldsChangeOnlyAsTheirOperationsAllow) {
    await(store->upsertAttempt(fullRecord()));

    await(store->setServerState(7, AttemptState::module2Active, 3)); // older: ignored
    EXPECT_EQ(await(store->attemptById(7))->serverState, AttemptState::module1Active);
    await(store->setServerState(7, AttemptState::module2Active, 4)); // same version: taken
    // Versions may skip numbers, here from 4 to 6; only a step backwards is ignored.
    await(store->setServerState(7, AttemptState::scoring, 6));
    EXPECT_EQ(await(store->attemptById(7))->serverState, AttemptState::scoring);
    EXPECT_EQ(await(store->attemptById(7))->serverVersion, 6);

    // Without a module id the active module is kept, so 11 from the first write remains. The call
    // with 12 replaces it.
    await(store->setLocalPhase(7, "transition"));
    EXPECT_EQ(await(store->attemptById(7))->activeModuleId, 11);
    await(store->setLocalPhase(7, "running", 12));
    EXPECT_EQ(await(store->attemptById(7))->activeModuleId, 12);
    EXPECT_EQ(await(store->attemptById(7))->localPhase, "running");

    // The time left comes first and the wall time second. Both are plain numbers, so the compiler
    // would not notice a swap, but the two different values here would show it.
    await(store->saveCheckpoint(7, 1234, 5678, false));
    // Replaces the whole map: the hash of module 11 is gone afterwards, so a caller must pass
    // every hash it wants to keep.
    await(store->setContentHashes(7, {{12, "sha256:new"}}));
    await(store->setModuleMeta(7, {module(12, 2)}));
    const AttemptRecord updated = *await(store->attemptById(7));
    EXPECT_EQ(updated.remainingMsAtTick, 1234);
    EXPECT_EQ(updated.tickWallMs, 5678);
    EXPECT_FALSE(updated.paused);
    EXPECT_EQ(updated.contentHashes, (std::map<std::int64_t, std::string>{{12, "sha256:new"}}));
    ASSERT_EQ(updated.moduleMeta.size(), 1u);
    EXPECT_FALSE(updated.moduleMeta[0].unchanged);
    EXPECT_FALSE(updated.moduleMeta[0].questions);

    await(store->markTerminal(7, 1000));
    // Ending twice is accepted, but the first time, 1000, stays.
    await(store->markTerminal(7, 2000));
    EXPECT_EQ(await(store->attemptById(7))->terminalAt, 1000);
    EXPECT_EQ(await(store->attemptById(7))->localPhase, "done");
}

TEST_F(ExamStoreTest, TheLatestOpenPracticeIsTheNewestUnfinishedOneOfThatTest) {
    struct Row {
        std::int64_t id;
        AttemptKind kind;
        std::int64_t ref;
        bool ended;
    };
    // For test 5, row 3 has ended and row 4 is a midterm, which leaves 1 and 2, and the newer 2
    // wins. Row 5 belongs to test 6, and test 7 has no rows. No update time is set, so the rows
    // differ in age only by id and order of insertion.
    const Row rows[] = {{1, AttemptKind::pastpaper, 5, false},
                        {2, AttemptKind::pastpaper, 5, false},
                        {3, AttemptKind::pastpaper, 5, true},
                        {4, AttemptKind::midterm, 5, false},
                        {5, AttemptKind::pastpaper, 6, false}};
    for (const Row &row : rows) {
        await(
            store->upsertAttempt(AttemptRecord{.id = row.id, .kind = row.kind, .refId = row.ref}));
        if (row.ended)
            await(store->markTerminal(row.id, 10));
    }
    EXPECT_EQ(await(store->latestOpenPractice(5))->id, 2);
    EXPECT_EQ(await(store->latestOpenPractice(6))->id, 5);
    EXPECT_EQ(await(store->latestOpenPractice(7)), std::nullopt);
}

TEST_F(ExamStoreTest, FinishingAnAttemptDropsItsAnswersAndWritesOneReceipt) {
    // Only journal entries are written, with no upsertAttempt() before them, so finishing must
    // work without a stored attempt.
    for (std::int64_t attempt : {7, 8}) {
        await(store->writeJournal(
            JournalEntry{.attemptId = attempt, .seq = 1, .moduleId = 11, .qid = 1, .value = "A"}));
    }
    await(store->finishAttempt(7, AttemptKind::midterm, 100));
    // A repeated finish must neither add a receipt nor move its time: one row with 100 remains.
    await(store->finishAttempt(7, AttemptKind::midterm, 200));
    // With no entries left, the highest sequence number reads as 0.
    EXPECT_EQ(await(store->maxJournalSeq(7)), 0);
    EXPECT_TRUE(await(store->answers(7, 11)).empty());
    EXPECT_EQ(await(store->maxJournalSeq(8)), 1); // other attempts untouched
    const auto receipts = raw("SELECT * FROM receipt");
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].text("kind"), "midterm");
    EXPECT_EQ(receipts[0].integer("submitted_wall_ms"), 100);
}

TEST_F(ExamStoreTest, StoredNamesOutsideTheirEnumerationsFailTheRead) {
    await(store->upsertAttempt(fullRecord()));
    // Changes the row behind the store's back, since the typed operations take an enum value and
    // not free text. The read must then throw instead of passing off some default as the state.
    rawExecute("UPDATE attempt SET server_state = 'LOST'");
    try {
        await(store->attemptById(7));
        FAIL() << "read an unknown attempt state";
    } catch (const JsonFormatError &error) {
        // Only the start of the JSON path is looked for, so the rest of the message may be
        // reworded.
        EXPECT_NE(std::string(error.what()).find("at $"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace quorlan
