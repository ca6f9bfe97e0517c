#pragma once

#include "core/models/ordered_map.h"
#include "exam/engine/store/journal_entry.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quorlan {

// The answers and flags of one module while an opened attempt is rebuilt
// from the server's copy and the local journal the server has not
// acknowledged yet.
struct ModuleWork {
    // Only answers that are not the empty text.
    std::map<std::int64_t, std::string> answers{};
    std::set<std::int64_t> flagged{};

    // The server's state (empty answers dropped) with `entries` replayed over
    // it in the order given.
    static ModuleWork fromJournal(const std::vector<JournalEntry> &entries,
                                  const OrderedMap<std::int64_t, std::string> &serverAnswers,
                                  const std::vector<std::int64_t> &serverFlagged);

    // One journal entry over the work; entries about no question and the
    // module-level ops change nothing.
    void apply(const JournalEntry &entry);

    bool operator==(const ModuleWork &) const = default;
};

// "ModuleWork({7: D, 9: 12}, flagged: {7})".
std::ostream &operator<<(std::ostream &out, const ModuleWork &work);

} // namespace quorlan
