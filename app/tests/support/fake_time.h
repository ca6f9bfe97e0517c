#pragma once

#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/clock/timer_scheduler.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <utility>

namespace quorlan::test {

namespace detail {
// Clock and MonotonicClock both name their reading `now`; these bases give
// the two readings distinct names so one object can be both clocks.
class FakeWallClock : public Clock {
public:
    Instant now() const final { return wallNow(); }
    virtual Instant wallNow() const = 0;
};

class FakeMonotonicClock : public MonotonicClock {
public:
    std::chrono::microseconds now() const final { return monotonicNow(); }
    virtual std::chrono::microseconds monotonicNow() const = 0;
};
} // namespace detail

// Virtual time for tests: one object that is the wall clock, the monotonic
// clock and the timer scheduler. Nothing moves until the test calls
// advance(); then due timers fire in due order (ties in arming order), each
// with both clocks set to its due time, including timers that callbacks arm
// while the advance is running when they fall due within it.
class FakeTime final : public detail::FakeWallClock,
                       public detail::FakeMonotonicClock,
                       public TimerScheduler {
public:
    // 2024-01-01T00:00:00Z: a fixed, readable starting wall time.
    static constexpr Instant kDefaultWallStart{std::chrono::seconds{1704067200}};

    explicit FakeTime(Instant wallStart = kDefaultWallStart,
                      std::chrono::microseconds monotonicStart = {});
    ~FakeTime() override;

    Instant wallNow() const override { return wall_; }
    std::chrono::microseconds monotonicNow() const override { return monotonic_; }

    // Moves both clocks forward by `step` (not negative), firing every timer
    // that falls due up to and including the new time. A zero step fires the
    // timers already due. Not to be called from a timer callback.
    void advance(std::chrono::microseconds step);

    // Jumps the wall clock (a clock change); the monotonic line and the
    // timers on it are untouched.
    void setWallTime(Instant wall) { wall_ = wall; }

    std::size_t pendingTimers() const { return queue_.size(); }

protected:
    TimerId arm(std::chrono::microseconds delay, std::chrono::microseconds interval,
                Callback callback) override;
    void disarm(TimerId id) override;

private:
    // Due time, then arming sequence: the firing order.
    using Key = std::pair<std::chrono::microseconds, std::uint64_t>;
    struct Entry {
        TimerId id = 0;
        std::chrono::microseconds interval{};
        Callback callback;
    };

    void enqueue(std::chrono::microseconds due, Entry entry);
    void moveTo(std::chrono::microseconds monotonic);

    Instant wall_;
    std::chrono::microseconds monotonic_;
    std::map<Key, Entry> queue_;
    std::unordered_map<TimerId, Key> keys_;
    std::uint64_t nextSequence_ = 0;
    TimerId nextId_ = 1;
    bool advancing_ = false;
};

} // namespace quorlan::test
