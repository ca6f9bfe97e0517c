/*
 * These tests push store writes through the engine's queue and compare what the engine holds in
 * memory with what reached the journal. A change takes effect and gets its seq at once, while its
 * write waits its turn, so a test has to let the queue settle before it reads rows back. A write
 * that throws is reported as a problem and does not stop the queue. Disposing the engine silences
 * its reports but leaves queued writes running.
 */
#include "core/store/sqlite_connection.h"
#include "exam_engine_fixture.h"

#include <stdexcept>

namespace quorlan::test {
namespace {

using Op = JournalOp;

// A store action that fails the way a full disk does, after the rows of its
// transaction were written.
ExamStore::Step<void> failingStep() {
    return [](SqliteConnection &) { throw std::runtime_error("disk I/O error"); };
}

TEST_F(ExamEngineTest, WritesRunOneAfterAnotherInQueueOrder) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        engine->enqueueWrite([&order, &store = *store, i]() -> QCoro::Task<> {
            // The inner lambda captures nothing and takes its values as parameters, because a
            // coroutine keeps its parameters in its own frame but not the captures of the closure
            // that started it.
            return [](std::vector<int> &order, ExamStore &store, int i) -> QCoro::Task<> {
                order.push_back(i * 10);
                // A real suspension: the next write must wait for it.
                co_await store.countAllUnsent();
                order.push_back(i * 10 + 1);
            }(order, store, i);
        });
    }
    EXPECT_EQ(engine->pendingWrites(), 3);
    await(engine->writesSettled());
    // Write 1 pushes 10, suspends, then pushes 11. If the writes overlapped, 10 could land between
    // 0 and 1.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 11, 20, 21}));
    EXPECT_EQ(engine->pendingWrites(), 0);
}

TEST_F(ExamEngineTest, FailedWriteBecomesAProblemAndLaterWritesStillRun) {
    engine->setAnswer(kChoice, "A");
    const auto failed = engine->appendJournalWith(Op::submit, failingStep());
    engine->enqueueWrite([]() -> QCoro::Task<> { throw std::runtime_error("disk full"); });
    engine->setAnswer(kChoice, "B");
    // The seq is handed out before the write runs, so the failed entry uses up 2 and the next
    // answer gets 3. The gap is never filled.
    EXPECT_EQ(failed.seq, 2);
    EXPECT_EQ(failed.moduleId, kModule);

    const auto entries = journal();
    EXPECT_EQ(problems, 2); // once per failure
    const auto &problem = engine->problem().value();
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, EngineProblemKind::storageFailed);
    EXPECT_EQ(problem->message, ExamEngine::kStorageFailedMessage);
    EXPECT_FALSE(problem->retryable);
    // Two writes failed, and the problem held is the later one: its detail replaces "disk I/O
    // error".
    EXPECT_EQ(problem->detail, "disk full");
    // The failed transaction left no entry; the write after it landed; the
    // change in memory stayed.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].seq, 1);
    EXPECT_EQ(entries[1].seq, 3);
    EXPECT_EQ(entries[1].value, "B");
    EXPECT_EQ(engine->answerFor(kChoice), "B");
}

TEST_F(ExamEngineTest, EntryAndExtraActionShareOneTransaction) {
    const auto entry = engine->appendJournalWith(
        Op::submit,
        [](SqliteConnection &connection) {
            connection.execute("INSERT INTO notes (attempt_ref, text) VALUES ('7', x'00')");
        },
        {.moduleId = 99, .value = "done"});
    // The module given in the options wins over the current one, so the entry has to be looked up
    // under 99.
    EXPECT_EQ(entry.moduleId, 99);
    await(engine->writesSettled());
    const auto entries = await(store->journalSince(kAttempt, 99, 0));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], entry);
    EXPECT_EQ(problems, 0);
}

TEST_F(ExamEngineTest, NothingIsToldAfterDispose) {
    engine->setAnswer(kChoice, "A");
    engine->appendJournalWith(Op::deadline, failingStep());
    engine->setAnswer(kChoice, "B");
    const int before = changes;
    engine->dispose();
    engine->dispose(); // a second call does nothing

    engine->toggleEliminator();
    engine->raiseProblem(EngineProblem{EngineProblemKind::sendStuck, "stuck", true, {}});
    const auto entries = journal();
    EXPECT_EQ(changes, before);
    EXPECT_EQ(problems, 0);
    EXPECT_FALSE(engine->problem().value());
    // Queued writes were not cancelled.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].value, "B");
}

TEST_F(ExamEngineTest, WritesAfterTheStoreClosedAreQuietOnceDisposed) {
    await(store->close());
    engine->dispose();
    engine->appendJournal(Op::offscreen);
    await(engine->writesSettled());
    EXPECT_EQ(problems, 0);
    // The member gets an open store again in place of the closed one.
    store = ExamStore::open(folder.path(), bridge, 42);
}

} // namespace
} // namespace quorlan::test
