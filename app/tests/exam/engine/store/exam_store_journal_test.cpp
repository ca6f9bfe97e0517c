/*
 * Checks the journal side of the exam store: what an entry does to the answer cell of its
 * question, how entries are read back, and how question content is kept per hash. Writes go in as
 * single entries, as steps joined in one transaction, or as a replacement of a module's answers.
 * Results are read through the store, and through raw SQL where a test needs a column such as
 * `updated_seq`. The fixture gives each test a new folder, so attempt 7 and its small seqs never
 * meet rows of another test.
 */
#include "core/store/database_error.h"
#include "exam_store_fixture.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorlan {
namespace {

using test::await;
using test::ExamStoreTest;

// Both times derive from the seq: `entry(3, ...)` gets `monoMs` 30 and `wallMs` 3000. Entries with
// different seqs therefore differ in their times too, and swapped rows or clocks show up when
// whole entries are compared.
JournalEntry entry(std::int64_t seq, JournalOp op, std::optional<std::int64_t> qid = 101,
                   std::optional<std::string> value = std::nullopt, std::int64_t module = 11) {
    return JournalEntry{.attemptId = 7,
                        .seq = seq,
                        .moduleId = module,
                        .qid = qid,
                        .op = op,
                        .value = std::move(value),
                        .monoMs = seq * 10,
                        .wallMs = seq * 1000};
}

// The steps build on one another and their order matters: the flag that survives the clear in step
// 6 was set in step 5.
TEST_F(ExamStoreTest, EachJournalOpMovesTheAnswerCellAsItShould) {
    struct Step {
        JournalEntry entry;
        std::optional<AnswerCell> cell; // of question 101 afterwards
        // Seq of the last entry that changed the cell, so it stays at 6 while entries 7 to 10 go
        // to the journal alone.
        std::int64_t updatedSeq;
    };
    const Step steps[] = {
        // A flag before any answer makes a row with no value.
        {entry(1, JournalOp::flag), AnswerCell{std::nullopt, true}, 1},
        // A later answer keeps the flag.
        {entry(2, JournalOp::answer, 101, "B"), AnswerCell{"B", true}, 2},
        {entry(3, JournalOp::unflag), AnswerCell{"B", false}, 3},
        {entry(4, JournalOp::answer, 101, "C"), AnswerCell{"C", false}, 4},
        {entry(5, JournalOp::flag), AnswerCell{"C", true}, 5},
        // Clear drops the value and keeps the flag.
        {entry(6, JournalOp::clear), AnswerCell{std::nullopt, true}, 6},
        // Module-level ops, and ops without a question, write the journal only.
        {entry(7, JournalOp::submit), AnswerCell{std::nullopt, true}, 6},
        {entry(8, JournalOp::deadline, std::nullopt), AnswerCell{std::nullopt, true}, 6},
        {entry(9, JournalOp::offscreen, std::nullopt, "evt-1"), AnswerCell{std::nullopt, true}, 6},
        {entry(10, JournalOp::answer, std::nullopt, "Z"), AnswerCell{std::nullopt, true}, 6},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::PrintToString(step.entry));
        await(store->writeJournal(step.entry));
        const auto cells = await(store->answers(7, 11));
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells.at(101), step.cell);
        // No WHERE is needed, since question 101 is the only one that gets a cell here.
        EXPECT_EQ(raw("SELECT updated_seq FROM answer_state").front().integer("updated_seq"),
                  step.updatedSeq);
    }
    std::vector<JournalEntry> all;
    for (const Step &step : steps)
        all.push_back(step.entry);
    // A lower bound of 0 lies under the first seq, so the whole journal comes back, including the
    // entries that left the cell alone.
    EXPECT_EQ(await(store->journalSince(7, 11, 0)), all);
    EXPECT_EQ(await(store->maxJournalSeq(7)), 10);
    EXPECT_EQ(await(store->submittedModules(7)), std::set<std::int64_t>{11});
}

// Reading module 11 above seq 1 must give 3 and 4: seq 1 is out because the bound is exclusive,
// and seqs 2 and 5 belong to module 12.
TEST_F(ExamStoreTest, TheJournalReadsPerModuleAboveASeqInSeqOrder) {
    // An attempt without journal rows yields 0, not an error.
    EXPECT_EQ(await(store->maxJournalSeq(7)), 0);
    // Written out of order and across modules.
    for (const JournalEntry &e :
         {entry(3, JournalOp::answer, 1, "A"), entry(1, JournalOp::answer, 1, "B"),
          entry(2, JournalOp::answer, 2, "C", 12),
          entry(5, JournalOp::submit, std::nullopt, std::nullopt, 12),
          entry(4, JournalOp::flag, 1)})
        await(store->writeJournal(e));
    std::vector<std::int64_t> seqs;
    for (const JournalEntry &e : await(store->journalSince(7, 11, 1)))
        seqs.push_back(e.seq);
    EXPECT_EQ(seqs, (std::vector<std::int64_t>{3, 4}));
    // The highest seq is taken over the whole attempt; 5 belongs to module 12, while module 11
    // ends at 4.
    EXPECT_EQ(await(store->maxJournalSeq(7)), 5);
    EXPECT_EQ(await(store->submittedModules(7)), std::set<std::int64_t>{12});
}

TEST_F(ExamStoreTest, AJournalWriteThatFailsLeavesNothingBehind) {
    await(store->writeJournal(entry(1, JournalOp::answer, 101, "A")));
    // The same seq again: the journal row fails, and the answer change with it.
    EXPECT_THROW(await(store->writeJournal(entry(1, JournalOp::answer, 101, "B"))), DatabaseError);
    // Had the answer been written outside the journal's transaction, this would read "B".
    EXPECT_EQ(await(store->answers(7, 11)).at(101).value, "A");

    // Steps written together are one transaction: a failure after the journal
    // write and the enqueue rolls both back.
    auto journal = store->journalStep(entry(2, JournalOp::answer, 101, "C"));
    auto enqueue = store->enqueueStep(OutboxItem{.attemptId = 7, .idemKey = "start.7"});
    // Throws something other than a `DatabaseError`, so the rollback is shown not to depend on a
    // failing SQL statement.
    auto failing = [](SqliteConnection &) { throw std::runtime_error("later step failed"); };
    EXPECT_THROW(await(store->writeTogether({journal, enqueue, failing})), std::runtime_error);
    EXPECT_EQ(await(store->maxJournalSeq(7)), 1);
    EXPECT_EQ(await(store->countAllUnsent()), 0);
    EXPECT_EQ(await(store->answers(7, 11)).at(101).value, "A");

    // The same two steps can run again because the rollback freed seq 2; a journal row left behind
    // would make this write fail like the repeated seq 1 above.
    await(store->writeTogether({journal, enqueue}));
    EXPECT_EQ(await(store->answers(7, 11)).at(101).value, "C");
    EXPECT_EQ(await(store->countAllUnsent()), 1);
}

TEST_F(ExamStoreTest, ReplacingModuleAnswersSetsExactlyTheGivenState) {
    await(store->writeJournal(entry(1, JournalOp::answer, 101, "A")));
    await(store->writeJournal(entry(2, JournalOp::answer, 102, "B")));
    await(store->writeJournal(entry(3, JournalOp::answer, 201, "Q", 12)));
    // Takes the values, the flagged questions and the seq to stamp. Question 101 is in neither
    // list and loses its row, 102 is in both and gets value and flag, and 104 is only flagged and
    // gets a row without a value.
    await(store->replaceModuleAnswers(7, 11, {{102, "D"}, {103, ""}}, {104, 102}, 9));
    const std::map<std::int64_t, AnswerCell> expected{
        {102, {"D", true}}, {103, {std::nullopt, false}}, {104, {std::nullopt, true}}};
    EXPECT_EQ(await(store->answers(7, 11)), expected);
    for (const SqlRow &row : raw("SELECT updated_seq FROM answer_state WHERE module_id = 11"))
        EXPECT_EQ(row.integer("updated_seq"), 9);
    EXPECT_EQ(await(store->answers(7, 12)).at(201).value, "Q"); // other module kept
}

TEST_F(ExamStoreTest, ContentIsStoredOncePerHash) {
    const Question first{.id = 1, .order = 1, .questionType = "MATH", .questionText = "2+2"};
    const Question second{.id = 2, .order = 2, .questionType = "MATH", .questionText = "3+3"};
    EXPECT_EQ(await(store->content("sha256:x")), std::nullopt);
    // The hash alone identifies the content. The second save brings another module and a shorter
    // list, yet module 11 and both questions stay, and just `last_used` goes from 10 to 20.
    await(store->saveContent("sha256:x", 11, {first, second}, 10));
    await(store->saveContent("sha256:x", 12, {second}, 20)); // known hash: touched only
    EXPECT_EQ(await(store->content("sha256:x")), (std::vector<Question>{first, second}));
    const auto rows = raw("SELECT module_id, last_used FROM content");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("module_id"), 11);
    EXPECT_EQ(rows[0].integer("last_used"), 20);

    // A malformed element names its place.
    const QByteArray bad = bridge.seal(R"([{"id":1}])");
    rawExecute("UPDATE content SET blob = ?1", {SqlBlob(bad.begin(), bad.end())});
    try {
        await(store->content("sha256:x"));
        FAIL() << "read a malformed question";
    } catch (const JsonFormatError &error) {
        // Only the path of the first element is pinned, not which of its fields is reported.
        EXPECT_NE(std::string(error.what()).find("$[0]."), std::string::npos) << error.what();
    }
}

// A missing question prints as `qnull`, and a missing value leaves a blank before the bracket. An
// op printed on its own carries its type name, inside an entry it does not.
TEST_F(ExamStoreTest, JournalEntriesPrintTheirFields) {
    std::ostringstream out;
    out << entry(3, JournalOp::answer, 101, "B") << ' ' << entry(4, JournalOp::submit, std::nullopt)
        << ' ' << JournalOp::unflag;
    EXPECT_EQ(out.str(), "JournalEntry(7#3 m11 q101 answer B) JournalEntry(7#4 m11 qnull submit ) "
                         "JournalOp.unflag");
}

} // namespace
} // namespace quorlan
