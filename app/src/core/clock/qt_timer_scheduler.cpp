#include "core/clock/qt_timer_scheduler.h"

#include <QObject>
#include <QTimerEvent>
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quorlan {

namespace {

// Qt counts a timer's period in int milliseconds; a longer one wraps around.
constexpr std::chrono::milliseconds kLongestQtTimer{std::numeric_limits<int>::max()};

} // namespace

// Receives the timer events of the owning thread's event loop.
class QtTimerScheduler::Receiver final : public QObject {
public:
    explicit Receiver(QtTimerScheduler &owner)
        : owner_(owner) {}

protected:
    void timerEvent(QTimerEvent *event) override { owner_.fire(event->timerId()); }

private:
    QtTimerScheduler &owner_;
};

QtTimerScheduler::QtTimerScheduler()
    : receiver_(std::make_unique<Receiver>(*this)) {}

QtTimerScheduler::~QtTimerScheduler() {
    // The receiver's destruction stops its Qt timers.
    retireHandles();
}

TimerId QtTimerScheduler::arm(std::chrono::microseconds delay, std::chrono::microseconds interval,
                              Callback callback) {
    const bool repeating = interval > std::chrono::microseconds::zero();
    const auto period = std::chrono::ceil<std::chrono::milliseconds>(repeating ? interval : delay);
    if (repeating && period > kLongestQtTimer)
        throw std::invalid_argument("repeating timer interval too long");
    // A longer one-shot wait is served by several Qt timers in a row.
    const auto first = std::min(period, kLongestQtTimer);
    const int qtTimerId = startQtTimer(first);
    const TimerId id = nextId_++;
    entries_.emplace(id, Entry{qtTimerId, repeating, std::move(callback), period - first});
    byQtId_.emplace(qtTimerId, id);
    return id;
}

int QtTimerScheduler::startQtTimer(std::chrono::milliseconds period) {
    const int qtTimerId = receiver_->startTimer(period, Qt::PreciseTimer);
    if (qtTimerId == 0)
        throw std::runtime_error("could not start a Qt timer");
    return qtTimerId;
}

void QtTimerScheduler::disarm(TimerId id) {
    const auto it = entries_.find(id);
    if (it == entries_.end())
        return;
    receiver_->killTimer(it->second.qtTimerId);
    byQtId_.erase(it->second.qtTimerId);
    entries_.erase(it);
}

void QtTimerScheduler::fire(int qtTimerId) {
    const auto byQt = byQtId_.find(qtTimerId);
    if (byQt == byQtId_.end())
        return;
    const auto it = entries_.find(byQt->second);
    if (it->second.rest > std::chrono::milliseconds::zero()) {
        const auto next = std::min(it->second.rest, kLongestQtTimer);
        receiver_->killTimer(qtTimerId);
        byQtId_.erase(byQt);
        it->second.qtTimerId = startQtTimer(next);
        it->second.rest -= next;
        byQtId_.emplace(it->second.qtTimerId, it->first);
        return;
    }
    // The callback runs from a local copy: it may cancel its own timer or
    // destroy this scheduler's other entries.
    Callback callback;
    if (it->second.repeating) {
        callback = it->second.callback;
    } else {
        callback = std::move(it->second.callback);
        disarm(it->first);
    }
    callback();
}

} // namespace quorlan
