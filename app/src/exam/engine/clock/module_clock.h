#pragma once

#include "core/models/attempt_lite.h"
#include "exam/engine/clock/anchor_rule.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace quorlan {

// The time of one module on the engine's monotonic line (whole
// microseconds). While it runs the remaining time is the distance to
// `deadline`; while frozen (paused) it is `frozenRemaining` and does not
// move. Wall-clock time never enters here.
class ModuleClock {
public:
    using Duration = std::chrono::microseconds;
    // An instant on the monotonic line: the time since its origin.
    using MonoInstant = std::chrono::microseconds;

    static constexpr Duration kForceUpTolerance = std::chrono::seconds{5};
    static constexpr Duration kMidtermTolerance = std::chrono::seconds{1};
    static constexpr Duration kPastpaperTolerance = std::chrono::seconds{5};
    // The midterm hands in this long after the server's own deadline, so the
    // server has certainly closed the module by then.
    static constexpr Duration kHardDeadlineMargin = std::chrono::milliseconds{750};

    // A negative remaining time counts as zero.
    ModuleClock(bool frozen, std::int64_t moduleId, MonoInstant now, Duration remaining);

    std::int64_t moduleId() const { return moduleId_; }
    MonoInstant deadline() const { return deadline_; }
    const std::optional<Duration> &frozenRemaining() const { return frozenRemaining_; }
    bool isFrozen() const { return frozenRemaining_.has_value(); }
    const std::optional<MonoInstant> &hardDeadline() const { return hardDeadline_; }

    // Never negative.
    Duration remainingAt(MonoInstant now) const;
    // Stops the clock where it stands (a frozen one stays as it is); gives the
    // frozen remaining time.
    Duration freeze(MonoInstant now);
    // Runs again from `remaining`, else from where it was frozen, else from
    // where it stands.
    void resume(MonoInstant now, std::optional<Duration> remaining = std::nullopt);
    void setFrozen(Duration remaining);
    // Time spent asleep counts against the module; a frozen clock is not moved.
    void shiftEarlier(Duration drift);

    struct AnchorOptions {
        Duration forceUpTolerance = kForceUpTolerance;
        bool midterm = false;
    };
    // Brings the clock into step with the server's remaining time, taken to
    // hold halfway between `sent` and `received`. True when the clock changed.
    bool anchor(MonoInstant received, AnchorRule rule, MonoInstant sent, const Timing &timing,
                AnchorOptions options);
    bool anchor(MonoInstant received, AnchorRule rule, MonoInstant sent, const Timing &timing) {
        return anchor(received, rule, sent, timing, AnchorOptions{});
    }

private:
    std::int64_t moduleId_;
    MonoInstant deadline_;
    std::optional<Duration> frozenRemaining_{};
    std::optional<MonoInstant> hardDeadline_{};
};

// The remaining time as the screens show it: whole seconds, rounded up from
// whole milliseconds, so the last second shows 1 until time is really up and
// less than a millisecond shows 0.
std::chrono::seconds displayedRemaining(std::chrono::microseconds remaining);

} // namespace quorlan
