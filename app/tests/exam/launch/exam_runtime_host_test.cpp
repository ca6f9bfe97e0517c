/*
 * Checks how the runtime host opens, closes and replaces the per-user exam runtime, and how it
 * treats the engines adopted into it at close, at exit and when the connection returns. The
 * fixture gives the host a factory that builds fake runtimes, and those fakes and the fake engines
 * write into one shared journal, so a test can compare the exact order of events across objects.
 * Results of asynchronous calls are watched through observe, which lets a test look at a call that
 * has not finished yet. Time is fake and moves only when a test advances it. Values in the
 * fixture's maps must be set before the open that uses them, because the factory copies them while
 * building.
 */
#include "core/diagnostics/event_log.h"
#include "core/unsent/unsent_work.h"
#include "exam/launch/exam_runtime_host.h"
#include "fake_hosted_runtime.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace quorlan;
using namespace quorlan::sitting;
using namespace quorlan::test;
using namespace std::chrono_literals;

namespace {

// Gives the successful outcome that a Completion<void> is settled with when a test lets a held
// close or frame wait go on.
Outcome<void> done() {
    Outcome<void> outcome;
    outcome.setValue();
    return outcome;
}

class ExamRuntimeHostTest : public ::testing::Test {
protected:
    // An empty frame wait leaves the host with its default one, which runs on the scheduler passed
    // to it.
    ExamRuntimeHostTest() { build({}); }

    // A frame wait of the test's own: it ends when the test says so.
    void build(ExamRuntimeHost::FrameWait frameWait) {
        // The old host goes first. Assigning alone would construct the new host before destroying
        // the old one, and for a moment two hosts would share the log, the counters and the clock.
        host.reset();
        host = std::make_unique<ExamRuntimeHost>(
            log,
            [this](std::int64_t userId) -> std::unique_ptr<HostedRuntime> {
                // Recorded before the failure check, so the journal also shows an attempt to build
                // a runtime that then throws.
                journal.push_back("build " + std::to_string(userId));
                if (failingUsers.contains(userId))
                    throw std::runtime_error("store cannot open");
                auto runtime = std::make_unique<FakeHostedRuntime>(userId, journal);
                // Indexing these maps adds a zero for a user the test did not mention, which
                // stands for nothing pending and nothing resumed.
                runtime->pending = pendingOf[userId];
                runtime->resumed = resumedOf[userId];
                runtime->resumeFails = resumeFailingUsers.contains(userId);
                // A plain pointer to an object the host owns. It dangles once the host has
                // destroyed the runtime, the moment the journal shows as "gone", and a later build
                // for the same user overwrites it.
                runtimes[userId] = runtime.get();
                return runtime;
            },
            unsent, time, std::move(frameWait));
    }

    // Suits only opens that finish within the call, which holds as long as no close is held up. A
    // failed open throws from take().
    HostedRuntime *open(std::int64_t userId) {
        auto result = observe(host->openForUser(userId));
        EXPECT_TRUE(result->isSettled());
        return result->outcome().take();
    }
    // Suits only closes that finish within the call. With live engines the frame wait keeps the
    // result unsettled and the expectation here fails, so those tests call closeRuntime
    // themselves.
    void close() {
        auto result = observe(host->closeRuntime());
        EXPECT_TRUE(result->isSettled());
    }
    // The test keeps a share of the engine, so its flags can still be read after the host has
    // disposed of it or let it go.
    std::shared_ptr<FakeHostedEngine> adoptEngine(const std::string &name, std::int64_t attempt) {
        auto engine = std::make_shared<FakeHostedEngine>(name, attempt, journal);
        host->adoptHosted(engine);
        return engine;
    }
    std::vector<std::string> examLog() const {
        std::vector<std::string> messages;
        // Entries keep the order of the log, so back() in the tests is the latest exam message.
        for (const LogEvent &event : log.recent()) {
            if (event.kind == "exam")
                messages.push_back(event.message);
        }
        return messages;
    }
    std::int64_t unsentExamRows() {
        auto summary = observe(unsent.summary());
        EXPECT_TRUE(summary->isSettled());
        const auto counts = summary->outcome().get().bySource();
        const auto found = counts.find(std::string(UnsentWork::kExamOutbox));
        // A source that is not listed counts as 0, so this helper does not tell a counter that was
        // removed from one that reports nothing.
        return found ? *found : 0;
    }

    FakeTime time;
    EventLog log{time};
    UnsentWork unsent;
    Journal journal;
    std::set<std::int64_t> failingUsers;
    std::set<std::int64_t> resumeFailingUsers;
    std::map<std::int64_t, std::int64_t> pendingOf;
    std::map<std::int64_t, int> resumedOf;
    std::map<std::int64_t, FakeHostedRuntime *> runtimes;
    // Declared last and therefore destroyed first: a runtime still open at the end of a test
    // writes "gone" into the journal while it is destroyed, so the journal has to outlive the
    // host.
    std::unique_ptr<ExamRuntimeHost> host;
};

TEST_F(ExamRuntimeHostTest, OpeningTwiceForTheSameUserGivesTheSameRuntimeAndOneCounter) {
    pendingOf[7] = 3;
    resumedOf[7] = 2;
    int changes = 0;
    QObject::connect(host.get(), &ExamRuntimeHost::changed, [&] { ++changes; });

    HostedRuntime *first = open(7);
    HostedRuntime *second = open(7);
    EXPECT_EQ(first, second);
    EXPECT_EQ(host->current(), first);
    EXPECT_EQ(journal, (Journal{"build 7"}));
    // The second open returns the runtime already there, so it emits no further change. The count
    // below is 3 for the same reason: a second counter registered for user 7 would make it 6.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(unsentExamRows(), 3);
    EXPECT_EQ(examLog(), (std::vector<std::string>{"runtime open for user 7",
                                                   "resending 2 unfinished sitting(s)"}));
}

TEST_F(ExamRuntimeHostTest, SignInSignOutAnotherUserAndClearDataOpenAndCloseInOrder) {
    pendingOf[7] = 4;
    open(7);
    auto sitting = adoptEngine("sitting", 11);
    // Signing in as another user closes the first user's runtime, and its
    // engines, before the second one is built.
    open(8);
    EXPECT_TRUE(sitting->disposed);
    EXPECT_EQ(host->liveEngineCount(), 0u);
    // "gone 7" follows "close 7" because the runtime is destroyed only after its close has ended,
    // and both come before "build 8", so two users' runtimes never exist side by side here.
    EXPECT_EQ(journal, (Journal{"build 7", "dispose sitting", "close 7", "gone 7", "build 8"}));
    EXPECT_EQ(unsentExamRows(), 0);
    EXPECT_EQ(examLog(),
              (std::vector<std::string>{"runtime open for user 7", "runtime closed for user 7",
                                        "runtime open for user 8"}));

    // Sign-out, then signing in again as the first user.
    close();
    EXPECT_EQ(host->current(), nullptr);
    open(7);
    EXPECT_EQ(host->current()->userId(), 7);
    EXPECT_EQ(unsentExamRows(), 4);
    // Clearing the data closes it again; a second close finds nothing.
    close();
    close();
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_EQ(unsentExamRows(), 0);
    // The journal is cumulative: the first five entries are those already checked above. The
    // second of the two closes adds none.
    EXPECT_EQ(journal, (Journal{"build 7", "dispose sitting", "close 7", "gone 7", "build 8",
                                "close 8", "gone 8", "build 7", "close 7", "gone 7"}));
    EXPECT_EQ(examLog().back(), "runtime closed for user 7");
    // Three opens and three closes make 6 messages. No resend line appears, because resumedOf was
    // left at 0 even though 4 rows are pending.
    EXPECT_EQ(examLog().size(), 6u);
}

TEST_F(ExamRuntimeHostTest, AnOpenAskedForDuringACloseStartsOnlyAfterIt) {
    open(7);
    runtimes[7]->closeHold = std::make_shared<Completion<void>>();
    // A copy of the shared pointer is needed, since the runtime and its closeHold member are
    // destroyed once the close goes through.
    auto hold = runtimes[7]->closeHold;
    auto closing = observe(host->closeRuntime());
    auto opening = observe(host->openForUser(8));
    EXPECT_FALSE(closing->isSettled());
    EXPECT_FALSE(opening->isSettled());
    // The runtime stops being current as soon as its own close has begun, even though it is
    // neither finished nor destroyed yet.
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_EQ(journal, (Journal{"build 7", "close 7"}));

    // Settling resumes the waiting coroutines at once, so the close ends and the queued open runs
    // before this call returns.
    hold->settle(done());
    ASSERT_TRUE(closing->isSettled());
    ASSERT_TRUE(opening->isSettled());
    EXPECT_EQ(opening->outcome().take()->userId(), 8);
    EXPECT_EQ(journal, (Journal{"build 7", "close 7", "gone 7", "build 8"}));
}

TEST_F(ExamRuntimeHostTest, AFailedOpenReachesItsCallerAndTheNextOpenStillRuns) {
    failingUsers.insert(7);
    auto failed = observe(host->openForUser(7));
    // Asked for without looking at the first result: the failure must stay with its own caller and
    // not block the opens queued behind it.
    auto next = observe(host->openForUser(8));
    ASSERT_TRUE(failed->isSettled());
    EXPECT_THROW(failed->outcome().take(), std::runtime_error);
    ASSERT_TRUE(next->isSettled());
    EXPECT_EQ(next->outcome().take()->userId(), 8);
    EXPECT_EQ(examLog(), (std::vector<std::string>{"runtime open for user 8"}));
}

TEST_F(ExamRuntimeHostTest, ClosingWaitsForTwoFramesOnlyWhileEnginesLive) {
    int frameWaits = 0;
    auto frame = std::make_shared<Completion<void>>();
    // The frame wait refers to locals of this test, while the host belongs to the fixture and
    // outlives them. A close that uses the wait must therefore finish inside the test.
    build([&]() -> QCoro::Task<> {
        ++frameWaits;
        co_await *frame;
    });
    open(7);
    close();
    EXPECT_EQ(frameWaits, 0);

    open(7);
    adoptEngine("practice", 3);
    auto closing = observe(host->closeRuntime());
    EXPECT_EQ(frameWaits, 1);
    EXPECT_FALSE(closing->isSettled());
    // During the frame wait the runtime is still current; it is hidden only when its own close
    // starts. The wait comes first, so the user interface can let go of the engines.
    EXPECT_EQ(host->current()->userId(), 7);
    frame->settle(done());
    EXPECT_TRUE(closing->isSettled());
    EXPECT_EQ(host->current(), nullptr);
}

TEST_F(ExamRuntimeHostTest, TheDefaultFrameWaitIsTwoTurnsOfTheScheduler) {
    open(7);
    adoptEngine("practice", 3);
    auto closing = observe(host->closeRuntime());
    EXPECT_FALSE(closing->isSettled());
    // Advancing by zero runs what is already due without passing any time, so the default wait
    // depends on scheduler turns and not on a delay.
    time.advance(0us);
    EXPECT_TRUE(closing->isSettled());
    EXPECT_EQ(host->current(), nullptr);
}

TEST_F(ExamRuntimeHostTest, AFailedCloseIsLoggedAndTheRuntimeIsForgottenAnyway) {
    open(7);
    // The fake marks itself closed and then throws, so the log shows the failure first and the
    // ordinary closing message after it.
    runtimes[7]->closeFails = true;
    close();
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_EQ(examLog(), (std::vector<std::string>{"runtime open for user 7",
                                                   "runtime close failed: database is locked",
                                                   "runtime closed for user 7"}));
}

TEST_F(ExamRuntimeHostTest, ARuntimeThatClosedItselfIsHiddenCountsNothingAndStillCloses) {
    pendingOf[7] = 5;
    open(7);
    // Set directly, without going through the host. The host has to ask isClosed() to notice,
    // which turns current() into nullptr and the count of 5 into 0, yet it still owns the object
    // and has to close and destroy it.
    runtimes[7]->closed = true;
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_EQ(unsentExamRows(), 0);
    close();
    EXPECT_EQ(journal, (Journal{"build 7", "close 7", "gone 7"}));
}

TEST_F(ExamRuntimeHostTest, ClosingWithNothingOpenDoesNothing) {
    close();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(examLog().empty());
}

TEST_F(ExamRuntimeHostTest, AResumeFailureAtOpenIsLoggedAndTheRuntimeOpensAnyway) {
    resumeFailingUsers.insert(7);
    // Resuming unfinished sends comes after the runtime is open, so its failure costs a log line
    // and not the open itself.
    EXPECT_NE(open(7), nullptr);
    EXPECT_EQ(examLog(), (std::vector<std::string>{"runtime open for user 7",
                                                   "resume sends failed: store locked"}));
}

// --- Exit -----------------------------------------------------------------------------

TEST_F(ExamRuntimeHostTest, ExitSyncsEachEngineThenClosesTheRuntimeWithinItsLimit) {
    open(7);
    auto first = adoptEngine("first", 1);
    auto gone = adoptEngine("gone", 2);
    auto last = adoptEngine("last", 3);
    // The fake notes "leave first" before it throws, so the journal shows that the sync was tried.
    // The disposed engine must not appear there at all.
    first->leaveFails = true;
    gone->disposed = true;
    runtimes[7]->closeHold = std::make_shared<Completion<void>>();

    auto exit = observe(host->shutdown());
    // A failed sync of one engine does not stop the next one's.
    EXPECT_EQ(journal, (Journal{"build 7", "leave first", "leave last", "close 7"}));
    EXPECT_FALSE(exit->isSettled());
    // Tests both sides of the limit: one millisecond short of it the exit still waits for the held
    // close, and at the limit it finishes without it.
    time.advance(ExamRuntimeHost::kCloseLimit - 1ms);
    EXPECT_FALSE(exit->isSettled());
    time.advance(1ms);
    EXPECT_TRUE(exit->isSettled());
    // Nothing is disposed at exit; the process ends right after.
    EXPECT_FALSE(first->disposed);
    EXPECT_FALSE(last->disposed);
    EXPECT_EQ(examLog().back(), "close: last sync failed: sync refused");
    // Lets the held close run to its end, so that no coroutine is left waiting for it when the
    // test is over.
    runtimes[7]->closeHold->settle(done());
}

TEST_F(ExamRuntimeHostTest, ExitWithNothingOpenOnlySyncsTheEngines) {
    auto engine = adoptEngine("practice", 4);
    auto exit = observe(host->shutdown());
    EXPECT_TRUE(exit->isSettled());
    // There is no "close" entry, since no runtime was opened; the engine is synced all the same.
    EXPECT_EQ(journal, (Journal{"leave practice"}));
}

// --- Back online ------------------------------------------------------------------------

TEST_F(ExamRuntimeHostTest, BackOnlineWakesLiveEnginesAndThePracticeAttemptsWithoutOne) {
    open(7);
    runtimes[7]->attempts = {{3, AttemptKind::pastpaper},
                             {4, AttemptKind::midterm},
                             {5, AttemptKind::pastpaper},
                             {6, AttemptKind::pastpaper}};
    auto live = adoptEngine("live", 5);
    auto disposed = adoptEngine("disposed", 6);
    // A disposed engine is not woken, but while it is in the set its attempt 6 is not retried
    // through the runtime either.
    disposed->disposed = true;
    // Drops the "build 7" entry, leaving only what the resend causes.
    journal.clear();

    auto resend = observe(host->resendPending());
    EXPECT_TRUE(resend->isSettled());
    // Attempt 5 sends through its live engine, 4 is a midterm's, and 6
    // still belongs to an engine of the set.
    EXPECT_EQ(journal, (Journal{"wake live", "retry 3"}));
}

TEST_F(ExamRuntimeHostTest, BackOnlineWithNoRuntimeOnlyWakesTheEngines) {
    adoptEngine("practice", 4);
    auto resend = observe(host->resendPending());
    EXPECT_TRUE(resend->isSettled());
    EXPECT_EQ(journal, (Journal{"wake practice"}));
}

TEST_F(ExamRuntimeHostTest, ABackOnlineFailureIsLoggedNotThrown) {
    open(7);
    runtimes[7]->attemptsFail = true;
    auto resend = observe(host->resendPending());
    ASSERT_TRUE(resend->isSettled());
    // take() would rethrow an error kept in the outcome, so this checks that the failure went to
    // the log and nowhere else.
    EXPECT_NO_THROW(resend->outcome().take());
    EXPECT_EQ(examLog().back(), "connectivity resend failed: disk I/O error");
}

TEST_F(ExamRuntimeHostTest, AReleasedEngineIsNoLongerDisposedByTheClose) {
    open(7);
    auto engine = adoptEngine("practice", 3);
    // The pointer passed is the same address the fake reports from identity(). With the engine
    // released none is live, so the close below needs no frame wait and ends at once.
    host->release(engine.get());
    EXPECT_EQ(host->liveEngineCount(), 0u);
    close();
    EXPECT_FALSE(engine->disposed);
}

} // namespace
