/*
 * These tests check how the engine merges the server's answers and flags with journal entries the
 * server has not acknowledged. Steps are written to the journal, part of them is acknowledged, and
 * the reconcile starts from the server's state and replays the rest in seq order. The result must
 * be the same in the engine's memory and in the store. ModuleWork, the value that holds answers
 * and flags during such a replay, is also tested alone, and a last test makes the journal
 * unreadable.
 */
#include "core/store/sqlite_connection.h"
#include "exam_engine_fixture.h"

#include <sstream>

namespace quorlan::test {
namespace {

using Op = JournalOp;

constexpr std::int64_t kQ = ExamEngineTest::kChoice;
constexpr std::int64_t kOther = ExamEngineTest::kLast;

// One journal entry of the module, as the test writes it.
struct Step {
    Op op;
    // Empty for entries about the module as a whole, such as a submit.
    std::optional<std::int64_t> qid;
    std::optional<std::string> value{};
};

struct ReconcileCase {
    const char *name;
    std::vector<Step> steps;
    // The server acknowledged the first this many entries.
    std::int64_t acked;
    OrderedMap<std::int64_t, std::string> serverAnswers;
    std::vector<std::int64_t> serverFlagged;
    std::map<std::int64_t, std::string> answers;
    std::set<std::int64_t> flagged;
    // What reconcile returns: whether the replay left something other than the server's state. It
    // does not compare with what the engine held before. With "D" acknowledged locally and "B" on
    // the server, the engine moves to "B" and the result is still false.
    bool changed;
};

void PrintTo(const ReconcileCase &c, std::ostream *out) {
    *out << c.name;
}

class ReconcileTest : public ExamEngineTest, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(ReconcileTest, ReplaysTheUnacknowledgedJournal) {
    const auto &c = GetParam();
    for (const Step &step : c.steps)
        engine->appendJournal(step.op, {.qid = step.qid, .value = step.value});
    // This has to come before the reconcile, which replays only entries above the acknowledged
    // seq.
    engine->acknowledgeSeq(kModule, c.acked);
    EXPECT_EQ(await(engine->reconcile(kModule, c.serverAnswers, c.serverFlagged)), c.changed);

    for (const std::int64_t question : {kQ, kOther}) {
        const auto expected = c.answers.find(question);
        EXPECT_EQ(engine->answerFor(question),
                  expected == c.answers.end() ? std::nullopt : std::optional(expected->second));
        EXPECT_EQ(engine->isFlagged(question), c.flagged.contains(question));
    }
    // The store's answer state is the reconciled one, at the current seq.
    await(engine->writesSettled());
    std::map<std::int64_t, std::string> storedAnswers;
    std::set<std::int64_t> storedFlags;
    for (const auto &[question, cell] : await(store->answers(kAttempt, kModule))) {
        // A cleared question may keep a row with a null or empty value, and both count as
        // unanswered here.
        if (cell.value && !cell.value->empty())
            storedAnswers[question] = *cell.value;
        if (cell.flagged)
            storedFlags.insert(question);
    }
    EXPECT_EQ(storedAnswers, c.answers);
    EXPECT_EQ(storedFlags, c.flagged);
}

// In onlyEntriesAboveTheAcknowledgedSeq, entry 1 ("D" for kQ) is acknowledged, so the server's "B"
// stands. Entry 2 ("A" for kOther) is above 1 and is replayed, which gives B and A and a change.
// In flagThenUnflagChangesNothing both entries are replayed but cancel out, so the end state
// equals the server's.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReconcileTest,
    ::testing::Values(
        ReconcileCase{
            "localAnswerWins", {{Op::answer, kQ, "D"}}, 0, {{kQ, "B"}}, {}, {{kQ, "D"}}, {}, true},
        ReconcileCase{"localClearRemoves", {{Op::clear, kQ}}, 0, {{kQ, "B"}}, {}, {}, {}, true},
        ReconcileCase{
            "emptyAnswerRemoves", {{Op::answer, kQ, ""}}, 0, {{kQ, "B"}}, {}, {}, {}, true},
        ReconcileCase{"acknowledgedEntriesAreNotReplayed",
                      {{Op::answer, kQ, "D"}, {Op::flag, kOther}},
                      2,
                      {{kQ, "B"}},
                      {},
                      {{kQ, "B"}},
                      {},
                      false},
        ReconcileCase{"onlyEntriesAboveTheAcknowledgedSeq",
                      {{Op::answer, kQ, "D"}, {Op::answer, kOther, "A"}},
                      1,
                      {{kQ, "B"}},
                      {},
                      {{kQ, "B"}, {kOther, "A"}},
                      {},
                      true},
        ReconcileCase{"serverStateWithoutEmptyTexts",
                      {},
                      0,
                      {{kQ, "C"}, {kOther, ""}},
                      {kOther},
                      {{kQ, "C"}},
                      {kOther},
                      false},
        ReconcileCase{"flagThenUnflagChangesNothing",
                      {{Op::flag, kQ}, {Op::unflag, kQ}},
                      0,
                      {},
                      {},
                      {},
                      {},
                      false},
        ReconcileCase{"unflagAServerFlag", {{Op::unflag, kOther}}, 0, {}, {kOther}, {}, {}, true},
        ReconcileCase{"moduleLevelEntriesChangeNothing",
                      {{Op::submit, std::nullopt, "done"},
                       {Op::deadline, std::nullopt},
                       {Op::offscreen, std::nullopt, "away"}},
                      0,
                      {{kQ, "A"}},
                      {},
                      {{kQ, "A"}},
                      {},
                      false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ModuleWorkTest, ComparesAndPrintsItsContent) {
    // No journal entries here, so this is the server's state alone: question 8 is dropped for its
    // empty text, and both answers and flags come out in ascending order whatever order they
    // arrived in.
    const ModuleWork work = ModuleWork::fromJournal({}, {{9, "12"}, {7, "D"}, {8, ""}}, {7, 3});
    EXPECT_EQ(work, (ModuleWork{{{7, "D"}, {9, "12"}}, {3, 7}}));
    EXPECT_NE(work, (ModuleWork{{{7, "D"}, {9, "12"}}, {3}}));
    EXPECT_NE(work, (ModuleWork{{{7, "C"}, {9, "12"}}, {3, 7}}));
    std::ostringstream printed;
    printed << work;
    EXPECT_EQ(printed.str(), "ModuleWork({7: D, 9: 12}, flagged: {3, 7})");
}

TEST(ModuleWorkTest, AnEntryAboutNoQuestionChangesNothing) {
    ModuleWork work{{{7, "D"}}, {7}};
    // The entry has no question id, so the clear must leave the answer and the flag of question 7
    // alone.
    JournalEntry entry;
    entry.op = JournalOp::clear;
    work.apply(entry);
    EXPECT_EQ(work, (ModuleWork{{{7, "D"}}, {7}}));
}

TEST_F(ExamEngineTest, AnUnreadableJournalFailsTheReconcileBeforeAnyChange) {
    engine->setAnswer(kQ, "A");
    await(engine->writesSettled());
    // A second connection changes the file directly, so the answer's row must already be written,
    // or the update would find nothing to spoil. The value becomes a blob where text is expected.
    SqliteConnection::open(folder / "exam-42.db")->execute("UPDATE journal SET value = x'00'");
    EXPECT_ANY_THROW(await(engine->reconcile(kModule, {{kQ, "B"}}, {})));
    // The server's "B" was not taken over even in part. The error goes to the caller that awaits
    // the reconcile, so no engine problem is raised as well.
    EXPECT_EQ(engine->answerFor(kQ), "A");
    EXPECT_EQ(problems, 0);
}

} // namespace
} // namespace quorlan::test
