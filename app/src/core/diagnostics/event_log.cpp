/*
 * Stamps each event with the clock's time, redacts its message, and drops from the front once the
 * log exceeds its capacity.
 */
#include "core/diagnostics/event_log.h"

#include "core/clock/clock.h"

namespace quorlan {

EventLog::EventLog(const Clock &clock)
    : clock_(clock) {}

void EventLog::add(std::string_view kind, std::string_view message) {
    events_.push_back({clock_.now(), std::string(kind), redact(message)});
    while (events_.size() > kCapacity)
        events_.pop_front();
}

std::vector<LogEvent> EventLog::recent() const {
    // Copies the deque, so callers hold no reference into it.
    return {events_.begin(), events_.end()};
}

} // namespace quorlan
