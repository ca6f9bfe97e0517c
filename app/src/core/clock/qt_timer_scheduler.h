#pragma once

#include "core/clock/timer_scheduler.h"

#include <chrono>
#include <memory>
#include <unordered_map>

namespace quorlan {

// The real scheduler: Qt precise timers on the event loop of the thread that
// made it. Qt timers count whole milliseconds, so delays are rounded up: a
// callback never runs early. A callback must not destroy its own scheduler.
class QtTimerScheduler final : public TimerScheduler {
public:
    QtTimerScheduler();
    ~QtTimerScheduler() override;

protected:
    TimerId arm(std::chrono::microseconds delay, std::chrono::microseconds interval,
                Callback callback) override;
    void disarm(TimerId id) override;

private:
    class Receiver;
    struct Entry {
        int qtTimerId = 0;
        bool repeating = false;
        Callback callback;
        // What a one-shot wait still has to go once its Qt timer fires.
        std::chrono::milliseconds rest{};
    };

    int startQtTimer(std::chrono::milliseconds period);
    void fire(int qtTimerId);

    std::unique_ptr<Receiver> receiver_;
    // Qt reuses its timer ids, ours are never reused: stale handles stay harmless.
    std::unordered_map<TimerId, Entry> entries_;
    std::unordered_map<int, TimerId> byQtId_;
    TimerId nextId_ = 1;
};

} // namespace quorlan
