#include "core/clock/qt_timer_scheduler.h"

#include <QObject>
#include <QTimerEvent>
#include <stdexcept>
#include <utility>

namespace quorlan {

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
    const int qtTimerId = receiver_->startTimer(period, Qt::PreciseTimer);
    if (qtTimerId == 0)
        throw std::runtime_error("could not start a Qt timer");
    const TimerId id = nextId_++;
    entries_.emplace(id, Entry{qtTimerId, repeating, std::move(callback)});
    byQtId_.emplace(qtTimerId, id);
    return id;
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
