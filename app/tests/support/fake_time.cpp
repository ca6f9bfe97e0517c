#include "fake_time.h"

#include <stdexcept>

namespace quorlan::test {

FakeTime::FakeTime(Instant wallStart, std::chrono::microseconds monotonicStart)
    : wall_(wallStart)
    , monotonic_(monotonicStart) {}

FakeTime::~FakeTime() {
    retireHandles();
}

void FakeTime::advance(std::chrono::microseconds step) {
    if (step < std::chrono::microseconds::zero())
        throw std::invalid_argument("fake time only moves forward");
    if (advancing_)
        throw std::logic_error("advance() called from a timer callback");
    advancing_ = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{advancing_};

    const auto target = monotonic_ + step;
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        auto node = queue_.extract(queue_.begin());
        const auto due = node.key().first;
        Entry &entry = node.mapped();
        keys_.erase(entry.id);
        moveTo(due);
        // The callback runs from a local so it may cancel its own timer; a
        // repeating timer is armed again first, behind timers already due.
        Callback callback;
        if (entry.interval > std::chrono::microseconds::zero()) {
            callback = entry.callback;
            enqueue(due + entry.interval, std::move(entry));
        } else {
            callback = std::move(entry.callback);
        }
        callback();
    }
    moveTo(target);
}

TimerId FakeTime::arm(std::chrono::microseconds delay, std::chrono::microseconds interval,
                      Callback callback) {
    const TimerId id = nextId_++;
    enqueue(monotonic_ + delay, Entry{id, interval, std::move(callback)});
    return id;
}

void FakeTime::disarm(TimerId id) {
    const auto key = keys_.find(id);
    if (key == keys_.end())
        return;
    // Take the entry out before it dies: its callback may own other handles
    // whose cancel comes back here.
    auto node = queue_.extract(key->second);
    keys_.erase(key);
}

void FakeTime::enqueue(std::chrono::microseconds due, Entry entry) {
    const Key key{due, nextSequence_++};
    keys_.emplace(entry.id, key);
    queue_.emplace(key, std::move(entry));
}

void FakeTime::moveTo(std::chrono::microseconds monotonic) {
    wall_ += monotonic - monotonic_;
    monotonic_ = monotonic;
}

} // namespace quorlan::test
