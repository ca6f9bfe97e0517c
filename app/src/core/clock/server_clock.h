#pragma once

#include "core/clock/clock.h"

#include <chrono>
#include <optional>

namespace quorlan {

// The backend's time, estimated as the local time plus the offset seen in
// the last reply that told the server's time. Until then the offset is zero.
// UI thread only.
class ServerClock final : public Clock {
public:
    // `source` (the local wall clock) must outlive this clock.
    explicit ServerClock(const Clock &source);

    // Server time now: the source's now plus the offset.
    Instant now() const override;

    // Takes `serverNow` as the server's time at `receivedAt` (the source's
    // now when absent). Every call replaces the offset; there is no smoothing.
    void sync(Instant serverNow, std::optional<Instant> receivedAt = std::nullopt);

    std::chrono::microseconds offset() const { return offset_; }
    bool synced() const { return synced_; }

private:
    const Clock &source_;
    std::chrono::microseconds offset_{};
    bool synced_ = false;
};

} // namespace quorlan
