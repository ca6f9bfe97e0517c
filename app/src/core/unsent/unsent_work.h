#pragma once

#include "core/unsent/unsent_summary.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace quorlan {

// The registry asked before a sign-out or a data deletion: is anything still
// waiting to be sent? Parts that keep such work register a counter under a
// source name ("exam outbox"). UI thread only.
class UnsentWork {
public:
    // Gives the number of unsent items of one source.
    using Counter = std::function<QCoro::Task<std::int64_t>()>;
    // Removes the registration it was returned for; does nothing once a newer
    // counter took that source's place, or after the registry is gone.
    using Unregister = std::function<void()>;

    static constexpr std::string_view kExamOutbox = "exam outbox";

    UnsentWork();

    // Stores `counter` under `source`, replacing an earlier one there; a
    // source keeps the place of its first registration.
    Unregister registerCounter(std::string source, Counter counter);

    // Runs the counters one after another, in registration order. A counter
    // that fails counts as 1: a sign-out is rather blocked than work lost.
    // Registrations made while it runs do not join this summary.
    QCoro::Task<UnsentSummary> summary() const;

private:
    struct Entry {
        std::string source;
        std::uint64_t id;
        Counter counter;
    };
    struct Registry {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
    };

    std::shared_ptr<Registry> registry_;
};

} // namespace quorlan
