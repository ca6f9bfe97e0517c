/*
 * Lets the Qt event loop watch a real-time timer's descriptor and turns a cancelled read into the
 * changed signal. Each wake-up that was a cancellation or an expiry arms the timer again, so
 * watching goes on.
 */
#include "clock_change_watch.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace quorlan::runner {

namespace {

// Far enough that the timer itself practically never fires; if it does, it
// is armed again.
constexpr time_t kArmAheadSeconds = 365 * 24 * 3600;

} // namespace

ClockChangeWatch::ClockChangeWatch(QObject *parent)
    : QObject(parent)
    , fd_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_ < 0)
        return;
    if (!arm()) {
        ::close(fd_);
        // isWatching reads this value, so a failed setup shows as not watching.
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ClockChangeWatch::readTimer);
}

ClockChangeWatch::~ClockChangeWatch() {
    // Deleted before the descriptor is closed, so the notifier does not watch a closed one.
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

bool ClockChangeWatch::arm() {
    itimerspec spec{};
    ::clock_gettime(CLOCK_REALTIME, &spec.it_value);
    spec.it_value.tv_sec += kArmAheadSeconds;
    return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void ClockChangeWatch::readTimer() {
    std::uint64_t expirations = 0;
    const ssize_t n = ::read(fd_, &expirations, sizeof(expirations));
    const bool clockWasSet = n < 0 && errno == ECANCELED;
    if (n < 0 && !clockWasSet)
        return; // nothing to read after all
    // The date is absolute, so it is computed afresh from the new clock. An expiry arms too, but
    // emits nothing.
    arm();
    if (clockWasSet)
        emit changed();
}

} // namespace quorlan::runner
