#pragma once

#include <chrono>
#include <optional>

namespace quorlan::native {

// Whether a lockdown still holds the desktop. Another program can knock it
// over for a moment (unmap the exam window, take its full-screen state);
// the lockdown puts itself back at once, and only when it has not held for
// longer than kRestoreLimit is it lost, and then reported as lost rather
// than as held.
class LockHealth {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRestoreLimit{2000};

    // One look at the desktop at now: whether the lockdown held.
    void observe(bool holding, Clock::time_point now);
    bool lost(Clock::time_point now) const;
    // A new lockdown starts healthy.
    void reset() { failingSince_.reset(); }

private:
    std::optional<Clock::time_point> failingSince_;
};

} // namespace quorlan::native
