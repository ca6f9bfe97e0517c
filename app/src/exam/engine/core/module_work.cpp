/*
 * Rebuilds a module's answers and flags by laying journal entries over the server's copy.
 * fromJournal fills the starting state and passes each entry to apply, which edits it by question
 * id, so the last entry about a question decides. Both leave out empty answers, so a cleared
 * question and one never answered compare equal.
 */
#include "exam/engine/core/module_work.h"

namespace quorlan {

ModuleWork ModuleWork::fromJournal(const std::vector<JournalEntry> &entries,
                                   const OrderedMap<std::int64_t, std::string> &serverAnswers,
                                   const std::vector<std::int64_t> &serverFlagged) {
    ModuleWork work;
    // Server answers 7: "" and 9: "12", followed by entries answering 7 with "D" and clearing 9,
    // end as just 7: "D".
    for (const auto &[questionId, text] : serverAnswers) {
        if (!text.empty())
            work.answers[questionId] = text;
    }
    work.flagged.insert(serverFlagged.begin(), serverFlagged.end());
    for (const JournalEntry &entry : entries)
        work.apply(entry);
    return work;
}

void ModuleWork::apply(const JournalEntry &entry) {
    if (!entry.qid)
        return;
    const std::int64_t questionId = *entry.qid;
    switch (entry.op) {
    case JournalOp::answer:
        // An answer of the empty text is a clear.
        if (entry.value && !entry.value->empty())
            answers[questionId] = *entry.value;
        else
            answers.erase(questionId);
        break;
    case JournalOp::clear:
        // Erasing or inserting twice has no further effect, so repeated entries do no harm.
        answers.erase(questionId);
        break;
    case JournalOp::flag:
        flagged.insert(questionId);
        break;
    case JournalOp::unflag:
        flagged.erase(questionId);
        break;
    case JournalOp::submit:
    case JournalOp::deadline:
    case JournalOp::offscreen:
        break;
    }
}

std::ostream &operator<<(std::ostream &out, const ModuleWork &work) {
    out << "ModuleWork({";
    const char *separator = "";
    for (const auto &[questionId, text] : work.answers) {
        out << separator << questionId << ": " << text;
        separator = ", ";
    }
    out << "}, flagged: {";
    separator = "";
    for (const std::int64_t questionId : work.flagged) {
        out << separator << questionId;
        separator = ", ";
    }
    return out << "})";
}

} // namespace quorlan
