/*
 * Keeps one offset between the source clock and the server, and adds it to every reading.
 */
#include "core/clock/server_clock.h"

namespace quorlan {

ServerClock::ServerClock(const Clock &source)
    : source_(source) {}

Instant ServerClock::now() const {
    return source_.now() + offset_;
}

void ServerClock::sync(Instant serverNow, std::optional<Instant> receivedAt) {
    // Server 12:00:05 received at 12:00:00 gives +5 s; a server that is behind gives a negative
    // offset.
    offset_ = serverNow - receivedAt.value_or(source_.now());
    synced_ = true;
}

} // namespace quorlan
