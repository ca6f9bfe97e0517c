/*
 * Keeps one counter per source in a shared registry and runs them in turn to build an
 * UnsentSummary.
 */
#include "core/unsent/unsent_work.h"

#include "core/async/outcome.h"

#include <algorithm>

namespace quorlan {

UnsentWork::UnsentWork()
    : registry_(std::make_shared<Registry>()) {}

UnsentWork::Unregister UnsentWork::registerCounter(std::string source, Counter counter) {
    const std::uint64_t id = registry_->nextId++;
    auto &entries = registry_->entries;
    const auto found = std::ranges::find(entries, source, &Entry::source);
    if (found != entries.end()) {
        // The fresh id cuts off the earlier Unregister: if that one holds id 1 and the entry now
        // has 2, its erase matches nothing.
        found->id = id;
        found->counter = std::move(counter);
    } else {
        entries.push_back({source, id, std::move(counter)});
    }
    return [weak = std::weak_ptr<Registry>(registry_), source = std::move(source), id] {
        const auto registry = weak.lock();
        if (!registry)
            return;
        std::erase_if(registry->entries,
                      [&](const Entry &entry) { return entry.source == source && entry.id == id; });
    };
}

QCoro::Task<UnsentSummary> UnsentWork::summary() const {
    // The copy lives in the coroutine, so a counter registered or removed during a co_await cannot
    // invalidate the loop.
    const std::vector<Entry> entries = registry_->entries;
    OrderedMap<std::string, std::int64_t> counts;
    for (const Entry &entry : entries) {
        const auto outcome = co_await awaitOutcome(entry.counter);
        counts.insertOrAssign(entry.source, outcome.failure() ? 1 : outcome.get());
    }
    co_return UnsentSummary(counts);
}

} // namespace quorlan
