/*
 * Prints a journal entry as one line of text, with null for an absent qid and neither of its
 * times.
 */
#include "exam/engine/store/journal_entry.h"

namespace quorlan {

std::ostream &operator<<(std::ostream &out, const JournalEntry &entry) {
    out << "JournalEntry(" << entry.attemptId << '#' << entry.seq << " m" << entry.moduleId << " q";
    if (entry.qid)
        out << *entry.qid;
    else
        out << "null";
    // An absent value leaves its space behind, as in "JournalEntry(7#4 m11 qnull submit )".
    return out << ' ' << detail::enumEntry(entry.op).name << ' ' << entry.value.value_or("") << ')';
}

} // namespace quorlan
