// Opening an attempt again: the server's answers and flags of a module, with
// the local changes the server has not acknowledged replayed over them.
#include "exam/engine/core/exam_engine.h"
#include "exam/engine/store/exam_store.h"

#include <utility>

namespace quorlan {

QCoro::Task<bool> ExamEngine::reconcile(std::int64_t moduleId,
                                        OrderedMap<std::int64_t, std::string> serverAnswers,
                                        std::vector<std::int64_t> serverFlagged) {
    auto alive = guard_.token();
    // Every entry journalled here must be in the store before it is read.
    auto settled = writesSettled();
    co_await std::move(settled);
    if (!alive)
        co_return false;
    // Entries at or below the acknowledged seq are already in the server's
    // copy: replaying them could undo a newer change made elsewhere.
    auto reading = deps_.store.journalSince(attemptId_, moduleId, acknowledgedSeq(moduleId));
    const std::vector<JournalEntry> entries = co_await std::move(reading);
    if (!alive)
        co_return false;
    ModuleWork work = ModuleWork::fromJournal(entries, serverAnswers, serverFlagged);
    const ModuleWork base = ModuleWork::fromJournal({}, serverAnswers, serverFlagged);
    const bool changed = work != base;
    answers_[moduleId] = work.answers;
    flags_[moduleId] = work.flagged;
    enqueueWrite([&store = deps_.store, attemptId = attemptId_, moduleId, seq = journalSeq_,
                  answers = std::move(work.answers), flagged = std::move(work.flagged)] {
        return store.replaceModuleAnswers(attemptId, moduleId, answers, flagged, seq);
    });
    co_return changed;
}

} // namespace quorlan
