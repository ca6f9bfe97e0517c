/*
 * Turns a module's remaining time into a deadline and corrects it from server replies. A set
 * frozenRemaining_ means the clock is paused and takes precedence over deadline_, which is then
 * stale until resume() or a forced anchor() sets a new one. Callers pass in the current instant;
 * the clock does not read the time itself.
 */
#include "exam/engine/clock/module_clock.h"

#include <algorithm>

namespace quorlan {

namespace {

using Duration = ModuleClock::Duration;

Duration notNegative(Duration value) {
    return std::max(value, Duration::zero());
}

} // namespace

ModuleClock::ModuleClock(bool frozen, std::int64_t moduleId, MonoInstant now, Duration remaining)
    : moduleId_(moduleId)
    , deadline_(now + notNegative(remaining)) {
    if (frozen)
        frozenRemaining_ = notNegative(remaining);
}

Duration ModuleClock::remainingAt(MonoInstant now) const {
    if (frozenRemaining_)
        return *frozenRemaining_;
    return notNegative(deadline_ - now);
}

Duration ModuleClock::freeze(MonoInstant now) {
    if (!frozenRemaining_)
        frozenRemaining_ = remainingAt(now);
    return *frozenRemaining_;
}

void ModuleClock::resume(MonoInstant now, std::optional<Duration> remaining) {
    const Duration from = remaining ? *remaining : frozenRemaining_.value_or(remainingAt(now));
    frozenRemaining_.reset();
    deadline_ = now + notNegative(from);
}

void ModuleClock::setFrozen(Duration remaining) {
    frozenRemaining_ = notNegative(remaining);
}

void ModuleClock::shiftEarlier(Duration drift) {
    if (drift > Duration::zero() && !frozenRemaining_)
        deadline_ -= drift;
}

bool ModuleClock::anchor(MonoInstant received, AnchorRule rule, MonoInstant sent,
                         const Timing &timing, AnchorOptions options) {
    if (!timing.remainingMs)
        return false;
    const Duration server = std::chrono::milliseconds{*timing.remainingMs};
    // This counts from the receipt, not from the midpoint used below, and is renewed even when the
    // call goes on to return false.
    if (options.midterm)
        hardDeadline_ = received + server + kHardDeadlineMargin;

    if (timing.paused) {
        // Without force, a paused reply can correct a frozen clock but cannot stop a running one.
        if (rule != AnchorRule::force && !frozenRemaining_)
            return false;
        frozenRemaining_ = notNegative(server);
        return true;
    }

    // The server's figure holds at the midpoint of the round trip
    // (microsecond division truncates toward zero).
    const MonoInstant target = received - (received - sent) / 2 + server;
    // Sent at 10.0 s and received at 10.4 s with 60 s left, the target is 10.4 - 0.2 + 60 = 70.2
    // s.
    if (frozenRemaining_) {
        if (rule != AnchorRule::force)
            return false;
        // A frozen clock's deadline is stale: running again always changes
        // the clock, and the server's figure is the only one left to run on.
        frozenRemaining_.reset();
        deadline_ = target;
        return true;
    }
    if (rule == AnchorRule::force) {
        // With a tolerance of 5 s, a target 3 s later is ignored and one 6 s later is taken.
        if (target <= deadline_ || target - deadline_ > options.forceUpTolerance) {
            const bool moved = target != deadline_;
            deadline_ = target;
            return moved;
        }
        return false;
    }
    const Duration tolerance =
        rule == AnchorRule::midterm ? kMidtermTolerance : kPastpaperTolerance;
    // With the midterm's 1 s, a target 0.7 s earlier is ignored and one 1.2 s earlier is taken. A
    // later target makes the difference negative, so it never passes.
    if (deadline_ - target > tolerance) {
        deadline_ = target;
        return true;
    }
    return false;
}

std::chrono::seconds displayedRemaining(std::chrono::microseconds remaining) {
    if (remaining < std::chrono::microseconds{1})
        return std::chrono::seconds::zero();
    // 1001 ms gives 2000 / 1000 = 2 s and 1 ms gives 1 s, while 999 microseconds truncate to 0 ms
    // and so to 0 s.
    const std::int64_t millis = remaining.count() / 1000;
    return std::chrono::seconds{(millis + 999) / 1000};
}

} // namespace quorlan
