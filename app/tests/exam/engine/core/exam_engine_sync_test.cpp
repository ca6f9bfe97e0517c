/*
 * These tests follow answers, flags and question reports from the engine to the outbox and back.
 * The engine builds a snapshot of a module, queues it as an item that covers the journal up to a
 * seq, and learns the result through onItemSent or onItemFailed. Those two calls move the
 * acknowledged seq, the online state, the notices and any report that is waiting. Most tests make
 * the calls by hand, so they control the order of replies; only the test of a report sent while
 * online attaches a sender.
 */
#include "exam_engine_fixture.h"

#include <chrono>
#include <functional>

namespace quorlan::test {
namespace {

using namespace std::chrono_literals;
using Notice = ExamNoticeKind;

// Builds the item the sender would hand back. Nothing is written to the store, so the covered seq
// may be higher than any entry the engine has written.
OutboxItem coveringItem(OutboxKind kind, std::int64_t module, std::int64_t seq) {
    return OutboxItem{.attemptId = ExamEngineTest::kAttempt,
                      .kind = kind,
                      .idemKey = "sync.7.11." + std::to_string(seq),
                      .coversModule = module,
                      .coversSeq = seq};
}

// Whether the server took the write over. A reply with false still proves the server reachable,
// but must not acknowledge anything.
WriteOutcome applied(bool isApplied) {
    WriteOutcome outcome;
    outcome.applied = isApplied;
    return outcome;
}

// --- Sync snapshots ----------------------------------------------------------------

struct SnapshotCase {
    const char *name;
    // Runs on a fresh engine before the snapshot is taken.
    std::function<void(TestEngine &)> act;
    // The order counts: the module's questions as its content lists them, then answers to other
    // questions.
    OrderedMap<std::int64_t, std::string> answers;
    std::vector<std::int64_t> flagged;
};

void PrintTo(const SnapshotCase &c, std::ostream *out) {
    *out << c.name;
}

class SnapshotTest : public ExamEngineTest, public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(SnapshotTest, HoldsEveryQuestionOfTheModule) {
    const auto &c = GetParam();
    c.act(*engine);
    const SyncRequest request = engine->buildSyncRequest(kModule);
    EXPECT_EQ(request.moduleId, kModule);
    // The snapshot carries the seq it was taken at, so a later acknowledgement tells which entries
    // it contained.
    EXPECT_EQ(request.seq, engine->journalSeq());
    EXPECT_EQ(request.answers, c.answers);
    EXPECT_EQ(request.flagged, c.flagged);
}

// An unanswered question is sent with an empty text instead of being left out. That is why
// "untouched" and "clearedIsEmpty" expect the same three entries: a cleared answer has to be
// visible in the snapshot, not just missing from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotTest,
    ::testing::Values(SnapshotCase{"untouched",
                                   [](TestEngine &) {},
                                   {{ExamEngineTest::kChoice, ""},
                                    {ExamEngineTest::kTyped, ""},
                                    {ExamEngineTest::kLast, ""}},
                                   {}},
                      SnapshotCase{"oneAnsweredOneFlagged",
                                   [](TestEngine &engine) {
                                       engine.setAnswer(ExamEngineTest::kLast, "B");
                                       engine.toggleFlag(ExamEngineTest::kTyped);
                                   },
                                   {{ExamEngineTest::kChoice, ""},
                                    {ExamEngineTest::kTyped, ""},
                                    {ExamEngineTest::kLast, "B"}},
                                   {ExamEngineTest::kTyped}},
                      SnapshotCase{"flagsAscending",
                                   [](TestEngine &engine) {
                                       // The last question is flagged before the first one, yet
                                       // the snapshot lists them by id, not in the order they were
                                       // flagged.
                                       engine.toggleFlag(ExamEngineTest::kLast);
                                       engine.toggleFlag(ExamEngineTest::kChoice);
                                       engine.setAnswer(ExamEngineTest::kTyped, "-1.25");
                                   },
                                   {{ExamEngineTest::kChoice, ""},
                                    {ExamEngineTest::kTyped, "-1.25"},
                                    {ExamEngineTest::kLast, ""}},
                                   {ExamEngineTest::kChoice, ExamEngineTest::kLast}},
                      SnapshotCase{"clearedIsEmpty",
                                   [](TestEngine &engine) {
                                       engine.setAnswer(ExamEngineTest::kChoice, "C");
                                       engine.clearAnswer(ExamEngineTest::kChoice);
                                   },
                                   {{ExamEngineTest::kChoice, ""},
                                    {ExamEngineTest::kTyped, ""},
                                    {ExamEngineTest::kLast, ""}},
                                   {}},
                      SnapshotCase{
                          "answerOutsideTheContentGoesLast",
                          [](TestEngine &engine) {
                              engine.setAnswer(ExamEngineTest::kLast, "A");
                              // The reconcile brings in an answer to question 999, which the
                              // module's content does not have. The local "A" is not acknowledged,
                              // so it is replayed and survives, and 999 follows the known
                              // questions.
                              await(engine.reconcile(ExamEngineTest::kModule, {{999, "7"}}, {}));
                          },
                          {{ExamEngineTest::kChoice, ""},
                           {ExamEngineTest::kTyped, ""},
                           {ExamEngineTest::kLast, "A"},
                           {999, "7"}},
                          {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExamEngineTest, AModuleWithoutContentSendsItsStoredAnswersOnly) {
    engine->setAnswer(kChoice, "D");
    // The answer "D" belongs to the current module, so module 99 has none. Without content there
    // is no list of questions to fill in with empty texts either.
    const SyncRequest request = engine->buildSyncRequest(99);
    EXPECT_TRUE(request.answers.empty());
    EXPECT_TRUE(request.flagged.empty());
}

// --- Queued items ------------------------------------------------------------------

TEST_F(ExamEngineTest, TwoQueuedSyncsOfAModuleLeaveTheLaterOne) {
    engine->setAnswer(kChoice, "A");
    engine->queueSync();
    engine->setAnswer(kChoice, "B");
    // The first item has key sync.7.11.1 and this one sync.7.11.2. The keys differ, so the earlier
    // row goes because the new one covers the same module at a later seq, not because of an equal
    // key.
    engine->queueSync();
    const auto rows = unsent();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].idemKey, "sync.7.11.2");
    EXPECT_EQ(rows[0].lane, OutboxLane::exam);
    EXPECT_EQ(rows[0].kind, OutboxKind::sync);
    EXPECT_EQ(rows[0].attemptKind, AttemptKind::pastpaper);
    EXPECT_EQ(rows[0].coversModule, kModule);
    EXPECT_EQ(rows[0].coversSeq, 2);
    // The store keeps whole milliseconds, rounded down from the finer clock.
    EXPECT_EQ(
        rows[0].createdWallMs,
        std::chrono::floor<std::chrono::milliseconds>(time.wallNow().time_since_epoch()).count());
    EXPECT_EQ(SyncRequest::fromJson(JsonReader::of(rows[0].payload)).answers.at(kChoice), "B");
    EXPECT_EQ(engine->queuedSeqOf(kModule), 2);
    // The count of unsent rows follows.
    EXPECT_TRUE(qn::test::drainUntil([&] { return engine->pendingCount() == 1; }));
}

TEST_F(ExamEngineTest, ASubmitCoversTheModuleAtTheCurrentSeq) {
    engine->toggleFlag(kLast);
    const OutboxItem item = engine->submitItem(kModule);
    // Unlike a sync key, this one has no seq: a module of an attempt has a single submit key
    // however often its answers change.
    EXPECT_EQ(item.idemKey, "submit.7.11");
    EXPECT_EQ(item.kind, OutboxKind::submit);
    EXPECT_EQ(item.lane, OutboxLane::exam);
    EXPECT_EQ(item.coversSeq, 1);
    EXPECT_EQ(SyncRequest::fromJson(JsonReader::of(item.payload)).flagged,
              std::vector<std::int64_t>{kLast});
    // A submit carries the whole snapshot, so it covers the journal just as a queued sync does.
    EXPECT_EQ(engine->queuedSeqOf(kModule), 1);
}

TEST_F(ExamEngineTest, NoSyncWithoutAnAttempt) {
    // This engine never adopted an attempt. It shares the fixture's store, so a row it queued
    // would show up in unsent().
    TestEngine other(deps(), ExamKind::pastpaper, "Ada");
    other.queueSync();
    await(other.writesSettled());
    EXPECT_TRUE(unsent().empty());
    other.dispose();
}

TEST_F(ExamEngineTest, UnsyncedChangesAreThoseNoWriteCovers) {
    EXPECT_FALSE(engine->hasUnsyncedChanges());
    // This is entry 1. The sync queued below covers seq 1, so nothing is unsynced until the next
    // answer makes entry 2.
    engine->setAnswer(kChoice, "A");
    EXPECT_TRUE(engine->hasUnsyncedChanges());
    engine->queueSync();
    EXPECT_FALSE(engine->hasUnsyncedChanges());
    engine->setAnswer(kChoice, "B");
    EXPECT_TRUE(engine->hasUnsyncedChanges());
    // No second sync was queued here: the acknowledgement of seq 2 alone is enough to cover the
    // last answer.
    engine->onItemSent(coveringItem(OutboxKind::sync, kModule, 2), applied(true), 1s, 2s);
    EXPECT_FALSE(engine->hasUnsyncedChanges());
}

// --- What the sender reports -----------------------------------------------------------

TEST_F(ExamEngineTest, TheAcknowledgedSeqNeverGoesBack) {
    engine->onItemSent(coveringItem(OutboxKind::sync, kModule, 9), applied(true), 1s, 2s);
    // Replies may arrive out of order. Taking 7 after 9 would make entries 8 and 9 count as
    // unacknowledged and be replayed.
    engine->onItemSent(coveringItem(OutboxKind::sync, kModule, 7), applied(true), 1s, 2s);
    EXPECT_EQ(engine->acknowledgedSeq(kModule), 9);
    // A write the server did not apply acknowledges nothing.
    engine->onItemSent(coveringItem(OutboxKind::sync, kModule, 12), applied(false), 1s, 2s);
    EXPECT_EQ(engine->acknowledgedSeq(kModule), 9);
    // A submit has its own outcome type, but its applied flag acknowledges in the same way as that
    // of a sync.
    SubmitOutcome submitted;
    submitted.applied = true;
    engine->onItemSent(coveringItem(OutboxKind::submit, kModule, 10), submitted, 1s, 2s);
    EXPECT_EQ(engine->acknowledgedSeq(kModule), 10);
    // The kind's hook hears of each reply, including the late one and the one that was not
    // applied.
    EXPECT_EQ(engine->outcomes, (std::vector<OutboxKind>{OutboxKind::sync, OutboxKind::sync,
                                                         OutboxKind::sync, OutboxKind::submit}));
}

TEST_F(ExamEngineTest, ReachabilityIsToldOncePerChange) {
    const OutboxItem item = coveringItem(OutboxKind::sync, kModule, 1);
    const NetworkError down("connection refused");
    engine->onItemFailed(item, down, OutboxFailure::network, 1s, 2s);
    // The engine is already offline, so this failure adds no notice. It still reaches the kind's
    // hook, which is why two failures are recorded below.
    engine->onItemFailed(item, down, OutboxFailure::network, 3s, 4s);
    EXPECT_FALSE(engine->isOnline());
    EXPECT_EQ(notices, std::vector<Notice>{Notice::reconnecting});
    engine->onItemSent(item, applied(true), 5s, 6s);
    engine->onItemSent(item, applied(true), 7s, 8s);
    EXPECT_TRUE(engine->isOnline());
    EXPECT_EQ(notices, (std::vector<Notice>{Notice::reconnecting, Notice::reconnected}));
    // The hook for coming back online ran for the change from offline to online, not for the
    // second reply.
    EXPECT_EQ(engine->cameOnline, 1);
    EXPECT_EQ(engine->failures,
              (std::vector<OutboxFailure>{OutboxFailure::network, OutboxFailure::network}));
    // A refusal is an answer: the server is reachable.
    const ApiError refused(409, ApiErrorBody{});
    // The engine was online before this call and stays so; a dead item must not be taken for a
    // lost connection.
    engine->onItemFailed(item, refused, OutboxFailure::dead, 9s, 10s);
    EXPECT_TRUE(engine->isOnline());
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(ExamEngineTest, AReplyShowsATransitionThatWaitedOffline) {
    engine->markOnline(false);
    // The engine has to be offline first: it is the online state at this moment that turns the
    // transition into a wait.
    engine->toTransition(1, 2);
    EXPECT_EQ(engine->phase(), ExamPhase::offlineWaiting);
    const int before = changes;
    // The reply changes two things, the online state and the phase. They must be told together, so
    // that a listener does not see an online engine still in offlineWaiting.
    engine->onItemSent(coveringItem(OutboxKind::sync, kModule, 1), applied(true), 1s, 2s);
    EXPECT_EQ(engine->phase(), ExamPhase::transition);
    EXPECT_EQ(changes, before + 1); // one step, one notification
}

TEST_F(ExamEngineTest, AHeldUpdateRequiredBecomesTheUpdateProblem) {
    const UpdateRequired update("2.0.0", "2.1.0", "https://example.invalid/update", "old");
    engine->onItemFailed(coveringItem(OutboxKind::sync, kModule, 1), update, OutboxFailure::held,
                         1s, 2s);
    const auto &problem = engine->problem().value();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, EngineProblemKind::updateRequired);
    EXPECT_EQ(problem->message, ExamEngine::kUpdateRequiredMessage);
    // Trying again cannot help, since the same version would be refused again.
    EXPECT_FALSE(problem->retryable);
    // The problem shows the fixed message only; the text of the error is not passed on.
    EXPECT_FALSE(problem->detail);
}

// --- Question reports ------------------------------------------------------------------

TEST_F(ExamEngineTest, AReportWhileOfflineIsQueuedAtOnce) {
    engine->markOnline(false);
    // While offline there is no reply to wait for, so the outcome is there without moving the
    // clock.
    auto outcome = observe(engine->reportQuestion(ReportCategory::typoUnclear, "typo", kChoice));
    ASSERT_TRUE(outcome->isSettled());
    EXPECT_EQ(outcome->outcome().get(), ReportOutcome::queued);
    // The first notice comes from going offline, the second from the report.
    EXPECT_EQ(notices, (std::vector<Notice>{Notice::reconnecting, Notice::reportQueued}));
    EXPECT_EQ(ExamNotice::of(Notice::reportQueued).message,
              "Your report is saved and will be sent when you are online.");
    const auto rows = unsent();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lane, OutboxLane::low);
    EXPECT_EQ(rows[0].kind, OutboxKind::report);
    // Finding "report." at position 0 tests the prefix only, as the rest of the key is left open.
    EXPECT_EQ(rows[0].idemKey.rfind("report.", 0), 0u);
    const auto request = QuestionReportRequest::fromJson(JsonReader::of(rows[0].payload));
    EXPECT_EQ(request.system, "exam");
    EXPECT_EQ(request.questionId, kChoice);
    EXPECT_EQ(request.category, ReportCategory::typoUnclear);
    EXPECT_EQ(request.attemptId, kAttempt);
}

TEST_F(ExamEngineTest, AReportWhileOnlineIsSentThenDeduped) {
    // With a sender attached the queued row really goes out, and the event loop must run for the
    // reply to arrive.
    engine->attachSender();
    auto first = observe(engine->reportQuestion(ReportCategory::other, "odd", kLast));
    ASSERT_TRUE(runUntil([&] { return first->isSettled(); }, 3s));
    EXPECT_EQ(first->outcome().get(), ReportOutcome::sent);
    // Same question and category with another text: it still counts as a repeat.
    auto second = observe(engine->reportQuestion(ReportCategory::other, "still odd", kLast));
    ASSERT_TRUE(runUntil([&] { return second->isSettled(); }, 3s));
    EXPECT_EQ(second->outcome().get(), ReportOutcome::deduped);
    EXPECT_EQ(notices, (std::vector<Notice>{Notice::reportSent, Notice::reportDeduped}));
    EXPECT_EQ(ExamNotice::of(Notice::reportDeduped).message,
              "You already reported this question. Thanks!");
    // Sent and deduped are both final replies, so neither report leaves a row to send again.
    EXPECT_TRUE(unsent().empty());
}

TEST_F(ExamEngineTest, AReportWithNoReplyIn3SecondsIsQueued) {
    // No sender: nothing answers while online.
    auto outcome = observe(engine->reportQuestion(ReportCategory::answerKey, "key", kChoice));
    // The row is in the store before the clock moves, so what follows measures the wait for a
    // reply and not the write.
    await(engine->writesSettled());
    time.advance(3s - 1us);
    // Lets events already posted run, so an outcome that came one microsecond too early would be
    // seen.
    qn::test::drainEvents();
    EXPECT_FALSE(outcome->isSettled());
    time.advance(1us);
    ASSERT_TRUE(outcome->isSettled());
    EXPECT_EQ(outcome->outcome().get(), ReportOutcome::queued);
    // Running out of time is no proof of a lost connection, so there is no reconnecting notice.
    EXPECT_EQ(notices, std::vector<Notice>{Notice::reportQueued});
    EXPECT_EQ(unsent().size(), 1u); // sent later
}

TEST_F(ExamEngineTest, AReportRefusedForGoodCountsAsQueued) {
    auto outcome = observe(engine->reportQuestion(ReportCategory::other, "x", kChoice));
    // The failures below are reported for the row the engine itself queued, which lets it match
    // them to the waiting report.
    const auto rows = unsent();
    ASSERT_EQ(rows.size(), 1u);
    // A retried failure keeps waiting; a refusal for good ends the wait.
    engine->onItemFailed(rows[0], ApiError(500, ApiErrorBody{}), OutboxFailure::retrying, 1s, 2s);
    EXPECT_FALSE(outcome->isSettled());
    // The clock has not moved, so it is this failure and not the limit of 3 seconds that ends the
    // wait.
    engine->onItemFailed(rows[0], ApiError(422, ApiErrorBody{}), OutboxFailure::dead, 1s, 2s);
    ASSERT_TRUE(outcome->isSettled());
    // The caller gets no outcome of its own for a refusal, and cannot tell it from a report that
    // is still to be sent.
    EXPECT_EQ(outcome->outcome().get(), ReportOutcome::queued);
}

} // namespace
} // namespace quorlan::test
