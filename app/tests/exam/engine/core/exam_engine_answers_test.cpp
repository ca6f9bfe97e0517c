/*
 * Drives an engine on a running three-question module through answering, flagging, eliminating,
 * navigating, going offline and annotating, then checks what each step left behind. An edit shows
 * in the engine's memory at once and queues a store write, so the tests read memory directly but
 * let the queue settle before they look at the store. `journal()` and `journalOps()` do that
 * waiting themselves. The counter `changes` starts at zero after the fixture has begun the module,
 * so it counts only the notifications a test causes, and a refused edit must leave it unmoved.
 */
#include "core/store/sqlite_connection.h"
#include "exam_engine_fixture.h"

#include <chrono>
#include <functional>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;
using Op = JournalOp;

TEST_F(ExamEngineTest, ChangesAreInMemoryAtOnceAndJournaledInOrder) {
    time.advance(1500us);
    engine->setAnswer(kChoice, "B");
    // Visible before the store has run anything.
    EXPECT_EQ(engine->answerFor(kChoice), "B");
    // Exactly one, because the fixture let the module's first checkpoint settle before the test
    // began.
    EXPECT_EQ(engine->pendingWrites(), 1);
    engine->toggleFlag(kTyped);
    EXPECT_TRUE(engine->isFlagged(kTyped));
    engine->setAnswer(kTyped, "-1.25");
    engine->setAnswer(kChoice, "C");
    engine->toggleFlag(kTyped);
    engine->clearAnswer(kTyped);
    EXPECT_EQ(engine->answerFor(kChoice), "C");
    EXPECT_FALSE(engine->isFlagged(kTyped));
    EXPECT_EQ(engine->answerFor(kTyped), std::nullopt);
    EXPECT_EQ(changes, 6);
    // Each of the six edits asks for a sync as well as notifying once.
    EXPECT_EQ(engine->syncs, 6);

    const auto entries = journal();
    // Holds only after `journal()`, which waits for the queue to empty.
    EXPECT_EQ(engine->pendingWrites(), 0);
    // Both edits of kChoice stay as separate entries: the journal keeps the history, while the
    // cells read further down hold only the last state.
    const std::vector<std::tuple<std::int64_t, Op, std::optional<std::string>>> expected = {
        {kChoice, Op::answer, "B"},         {kTyped, Op::flag, std::nullopt},
        {kTyped, Op::answer, "-1.25"},      {kChoice, Op::answer, "C"},
        {kTyped, Op::unflag, std::nullopt}, {kTyped, Op::clear, std::nullopt},
    };
    // Stops the test on a mismatch, since the loop indexes `expected` by the position in
    // `entries`.
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        // Sequence numbers start at 1 and have no gaps, across questions and kinds of edit alike.
        EXPECT_EQ(entries[i].seq, static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(entries[i].attemptId, kAttempt);
        EXPECT_EQ(entries[i].moduleId, kModule);
        EXPECT_EQ(entries[i].qid, std::get<0>(expected[i]));
        EXPECT_EQ(entries[i].op, std::get<1>(expected[i]));
        EXPECT_EQ(entries[i].value, std::get<2>(expected[i]));
        EXPECT_EQ(entries[i].monoMs, 1); // 1500 µs, truncated
        EXPECT_EQ(entries[i].wallMs, 1704067200001);
    }
    const auto cells = await(store->answers(kAttempt, kModule));
    EXPECT_EQ(cells.at(kChoice), (AnswerCell{"C", false}));
    // A cleared and unflagged question keeps its cell, with no value, rather than losing it.
    EXPECT_EQ(cells.at(kTyped), (AnswerCell{std::nullopt, false}));
}

struct AnswerCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    std::int64_t question;
    std::optional<std::string> before; // answered first
    std::string value;
    std::optional<std::string> after;
    // Includes the entry made by `before`: "emptyClears" answers "7" and then clears, giving
    // answer and clear.
    std::vector<Op> ops; // the whole journal
};

class SetAnswerTest : public ExamEngineTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SetAnswerTest, KeepsOnlyValidChanges) {
    const auto &c = GetParam();
    if (c.before)
        engine->setAnswer(c.question, *c.before);
    engine->setAnswer(c.question, c.value);
    EXPECT_EQ(engine->answerFor(c.question), c.after);
    EXPECT_EQ(journalOps(), c.ops);
    // One notification per journal entry. A refused or repeated value adds neither, so "sameTwice"
    // sets B twice and ends with one of each.
    EXPECT_EQ(changes, static_cast<int>(c.ops.size()));
}

// A refused value leaves the earlier answer standing: "-12.25" has six characters, so "1" remains,
// while the five of "-1.25" pass. The constants are named from outside the fixture class, so they
// have to be public there.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetAnswerTest,
    ::testing::Values(
        AnswerCase{"fiveCharacters", ExamEngineTest::kTyped, {}, "-1.25", "-1.25", {Op::answer}},
        AnswerCase{"fraction", ExamEngineTest::kTyped, {}, "3/4", "3/4", {Op::answer}},
        AnswerCase{"sixCharacters", ExamEngineTest::kTyped, "1", "-12.25", "1", {Op::answer}},
        AnswerCase{"letter", ExamEngineTest::kTyped, {}, "1e5", {}, {}},
        AnswerCase{"emptyClears", ExamEngineTest::kTyped, "7", "", {}, {Op::answer, Op::clear}},
        AnswerCase{"emptyWithoutAnswer", ExamEngineTest::kTyped, {}, "", {}, {}},
        AnswerCase{"sameTwice", ExamEngineTest::kChoice, "B", "B", "B", {Op::answer}},
        AnswerCase{"notAnOption", ExamEngineTest::kChoice, {}, "E", {}, {}},
        AnswerCase{"notInModule", 999, {}, "A", {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExamEngineTest, EliminationClearsTheChosenOptionAndIsNotJournaled) {
    engine->toggleElimination(kChoice, "A");
    engine->setAnswer(kChoice, "A"); // eliminated: refused
    EXPECT_EQ(engine->answerFor(kChoice), std::nullopt);

    engine->setAnswer(kChoice, "B");
    // Eliminating the chosen option also clears the answer, which is journaled, but both together
    // notify once.
    engine->toggleElimination(kChoice, "B");
    EXPECT_EQ(engine->answerFor(kChoice), std::nullopt);
    EXPECT_EQ(engine->eliminatedFor(kChoice), (std::set<std::string>{"A", "B"}));

    engine->toggleElimination(kChoice, "B"); // restored, the answer stays gone
    engine->toggleElimination(kChoice, "Z"); // not an option
    EXPECT_EQ(engine->answerFor(kChoice), std::nullopt);
    EXPECT_EQ(engine->eliminatedFor(kChoice), (std::set<std::string>{"A"}));
    EXPECT_EQ(journalOps(), (std::vector<Op>{Op::answer, Op::clear}));
    // Only the answer and its clearing ask for a sync; eliminations stay local.
    EXPECT_EQ(engine->syncs, 2);
    EXPECT_EQ(changes, 4); // three eliminations and one answer
}

TEST_F(ExamEngineTest, NothingChangesWhileNotEditable) {
    const std::vector<std::pair<const char *, std::function<void(TestEngine &)>>> states = {
        {"review", [](TestEngine &e) { e.setPhase(ExamPhase::review); }},
        {"timeRanOut", [](TestEngine &e) { e.closeCurrentModule(); }},
        {"awayCountdown",
         [](TestEngine &e) {
             e.setOffscreen(OffscreenStatus{1, 3, std::chrono::seconds{9}});
         }},
        {"awayLimit",
         [](TestEngine &e) {
             e.setOffscreen(OffscreenStatus{3, 3, std::nullopt, true});
         }},
    };
    // A fresh engine per state keeps one state from leaking into the next. The module runs before
    // `enter`, and "A" is one of its options, so only the state can be why the edits are refused.
    for (const auto &[name, enter] : states) {
        SCOPED_TRACE(name);
        TestEngine other(deps(), ExamKind::midterm, "Ada");
        other.runModule(kAttempt, kModule, {choiceQuestion(kChoice, 1, {"A", "B"})});
        enter(other);
        EXPECT_FALSE(other.canEdit());
        other.setAnswer(kChoice, "A");
        other.toggleFlag(kChoice);
        other.toggleElimination(kChoice, "B");
        EXPECT_EQ(other.answerFor(kChoice), std::nullopt);
        EXPECT_FALSE(other.isFlagged(kChoice));
        EXPECT_TRUE(other.eliminatedFor(kChoice).empty());
        // Still zero: a refused edit doesn't use up a sequence number.
        EXPECT_EQ(other.journalSeq(), 0);
        other.dispose();
    }
}

TEST_F(ExamEngineTest, NavigationStaysInsideTheModule) {
    engine->back(); // on the first question
    EXPECT_EQ(engine->currentIndex(), 0);
    EXPECT_EQ(changes, 0);
    engine->next();
    engine->next();
    EXPECT_EQ(engine->currentIndex(), 2);
    engine->next(); // on the last: the review opens
    EXPECT_EQ(engine->phase(), ExamPhase::review);
    EXPECT_EQ(engine->reviewsOpened, 1);
    // Indexes run from 0 to 2, so 3 and -1 are both ignored and don't leave the review either.
    engine->goTo(3);
    engine->goTo(-1);
    EXPECT_EQ(engine->currentIndex(), 2);
    // Two moves and the opening of the review; the calls that went nowhere notified nobody.
    EXPECT_EQ(changes, 3);

    engine->goTo(1); // time left: back to the questions
    EXPECT_EQ(engine->phase(), ExamPhase::running);
    EXPECT_EQ(engine->currentIndex(), 1);

    engine->openReview();
    engine->closeCurrentModule();
    engine->goTo(0); // time ran out: the index moves, the review stays
    EXPECT_EQ(engine->phase(), ExamPhase::review);
    EXPECT_EQ(engine->currentIndex(), 0);
    engine->next(); // only while running
    EXPECT_EQ(engine->currentIndex(), 0);
}

TEST_F(ExamEngineTest, TheBetweenModulesStateWaitsForTheConnection) {
    engine->markOnline(false);
    EXPECT_EQ(engine->phase(), ExamPhase::running); // only a transition waits
    engine->toTransition(1, 2);
    EXPECT_EQ(engine->phase(), ExamPhase::offlineWaiting);
    EXPECT_EQ(engine->transition(), (ModuleTransition{1, 2, true}));
    engine->markOnline(true);
    EXPECT_EQ(engine->phase(), ExamPhase::transition);
    engine->markOnline(true); // no change, nothing heard
    // Shown once, the between-modules state stays when the connection goes.
    engine->markOnline(false);
    EXPECT_EQ(engine->phase(), ExamPhase::transition);
    // Going offline, entering the wait, coming back online and going offline again. The last one
    // notifies although the phase stays the same.
    EXPECT_EQ(changes, 4);
}

TEST_F(ExamEngineTest, ModuleStateIsReadBackFromTheStore) {
    engine->setAnswer(kLast, "A"); // replaced by what the store holds
    await(store->replaceModuleAnswers(kAttempt, kModule, {{kChoice, "D"}, {kTyped, ""}}, {kTyped},
                                      5));
    // Replaces the module's state rather than merging into it, so kLast loses its answer. A stored
    // empty string reads back as no answer, and a flag needs no answer beside it.
    await(engine->loadModuleState(kModule));
    EXPECT_EQ(engine->answerFor(kChoice), "D");
    EXPECT_EQ(engine->answerFor(kTyped), std::nullopt);
    EXPECT_EQ(engine->answerFor(kLast), std::nullopt);
    EXPECT_TRUE(engine->isFlagged(kTyped));
}

TEST_F(ExamEngineTest, AnnotationsAreKeptInEveryPhaseAndStoredUnsent) {
    engine->setPhase(ExamPhase::done);
    // Drops what the phase change counted, so the check below sees the annotation alone.
    changes = 0;
    const std::vector<Annotation> marks = {Annotation{2, 9, AnnotationKind::highlight}};
    engine->setAnnotations(kChoice, AnnotationContainer::passage, marks);
    EXPECT_EQ(engine->annotationsFor(kChoice).at(AnnotationContainer::passage).size(), 1u);
    EXPECT_EQ(changes, 1);
    await(engine->writesSettled());
    const auto rows = await(store->readAnnotations(std::to_string(kAttempt)));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].targetId, kChoice);
    EXPECT_EQ(rows[0].data.size(), 1u);
    // Reads the column through a second connection to the database file; the 42 in its name is the
    // number the fixture opens the store with.
    const auto dirty = SqliteConnection::open(folder / "exam-42.db")
                           ->select("SELECT dirty FROM annotation")
                           .front()
                           .integer("dirty");
    EXPECT_EQ(dirty, 1); // not yet sent
}

} // namespace
} // namespace quorlan::test
