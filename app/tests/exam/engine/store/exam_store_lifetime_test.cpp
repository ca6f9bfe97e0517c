// A read whose store is destroyed while its rows travel back to the UI loop.
#include "core/store/database_error.h"
#include "exam_store_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::await;
using test::ExamStoreTest;

// Drops the result so that reads of different types fit the one `Read` signature. An exception of
// the inner task still passes through the `co_await` to the caller.
template <class T> QCoro::Task<> settled(QCoro::Task<T> task) {
    co_await std::move(task);
}

using Read = std::function<QCoro::Task<>(ExamStore &)>;

// A row for every read that opens sealed values.
void fillEveryTable(ExamStore &store) {
    // The ids here must match the arguments of the reads in the test below, such as `refId` 3 for
    // `latestOpenPractice(3)`. A read that finds no row would have nothing sealed to open, and its
    // case would prove nothing.
    AttemptRecord attempt{.id = 7, .kind = AttemptKind::pastpaper, .refId = 3};
    attempt.test = TestInfo{.id = 3, .subject = "MATH", .title = "Paper"};
    await(store.upsertAttempt(attempt));
    const JournalEntry entry{.attemptId = 7,
                             .seq = 1,
                             .moduleId = 11,
                             .qid = 101,
                             .op = JournalOp::answer,
                             .value = "A"};
    await(store.writeJournal(entry));
    const std::vector<Question> questions{Question{.id = 101, .order = 1, .questionType = "MATH"}};
    await(store.saveContent("sha256:x", 11, questions, 10));
    const OutboxItem item{.attemptId = 7, .idemKey = "start.7", .payload = Json{{"a", 1}}};
    await(store.enqueue(item));
    await(store.writeNotes("7", "notes"));
}

TEST_F(ExamStoreTest, AReadWhoseStoreIsGoneWhenItsRowsArriveFailsWithoutOpeningThem) {
    const std::vector<std::pair<const char *, Read>> reads{
        {"attemptById", [](ExamStore &s) { return settled(s.attemptById(7)); }},
        {"latestOpenPractice", [](ExamStore &s) { return settled(s.latestOpenPractice(3)); }},
        {"journalSince", [](ExamStore &s) { return settled(s.journalSince(7, 11, 0)); }},
        {"answers", [](ExamStore &s) { return settled(s.answers(7, 11)); }},
        {"content", [](ExamStore &s) { return settled(s.content("sha256:x")); }},
        {"nextPending", [](ExamStore &s) { return settled(s.nextPending(7, OutboxLane::exam)); }},
        {"unsentItems", [](ExamStore &s) { return settled(s.unsentItems(7)); }},
        {"readNotes", [](ExamStore &s) { return settled(s.readNotes("7")); }},
    };
    fillEveryTable(*store);
    // The rows are on disk from here on, and each round opens its own store on them.
    await(store->close());
    for (const auto &[name, read] : reads) {
        SCOPED_TRACE(name);
        store = ExamStore::open(folder.path(), bridge, kUser);
        // The read has to start before `close()` is called, so that its job is already with the
        // worker when the store shuts down.
        auto pending = read(*store);
        // Closing keeps the worker alive until the read's rows are back; the
        // store itself goes before they arrive.
        auto closing = store->close();
        // Leaves `store` null after the last round, a state the fixture's `TearDown` checks for.
        store.reset();
        EXPECT_THROW(await(std::move(pending)), DatabaseError);
        // Waits for the old store's shutdown to finish before the next round opens the same file.
        await(std::move(closing));
    }
}

} // namespace
} // namespace quorlan
