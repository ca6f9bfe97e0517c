/*
 * Serves queued jobs, X events and a periodic check from a single poll loop, so that one thread
 * alone works on the lockdown once it runs. Other threads reach it through post, which queues
 * under the mutex and then writes to an eventfd to end the poll. A round runs jobs first, then
 * drains the events, settles them as one batch and ticks when due. The destructor sets the stop
 * flag, wakes the loop and joins before it closes the descriptor.
 */
#include "platform/linux/x11_window_thread.h"

#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace quorlan::native {

std::unique_ptr<X11WindowThread> X11WindowThread::start(LockdownSwitches &switches,
                                                        std::int64_t ownProcess) {
    std::unique_ptr<XcbConnection> x = XcbConnection::open();
    if (!x)
        return nullptr;
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return nullptr;
    return std::unique_ptr<X11WindowThread>(
        new X11WindowThread(std::move(x), switches, ownProcess, wakeFd));
}

// The thread starts in the last initializer, as thread_ is declared last: run() uses the other
// members from its first round, so they must be built before it.
X11WindowThread::X11WindowThread(std::unique_ptr<XcbConnection> x, LockdownSwitches &switches,
                                 std::int64_t ownProcess, int wakeFd)
    : x_(std::move(x))
    , lockdown_(*x_, switches, ownProcess)
    , wakeFd_(wakeFd)
    , thread_([this] { run(); }) {}

X11WindowThread::~X11WindowThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    thread_.join();
    close(wakeFd_);
}

bool X11WindowThread::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        jobs_.push_back(std::move(job));
    }
    const std::uint64_t one = 1;
    return write(wakeFd_, &one, sizeof one) == sizeof one;
}

void X11WindowThread::runJobs() {
    std::deque<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        // Taken out in one swap so that jobs run without the mutex; a job may then call post
        // itself, and the new job runs in a later round.
        jobs.swap(jobs_);
    }
    for (Job &job : jobs) {
        // A failing job is dropped here; its caller sees no answer.
        try {
            job(lockdown_);
        } catch (...) {
        }
    }
}

void X11WindowThread::run() {
    pthread_setname_np(pthread_self(), "quorlan-window");
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextTick = Clock::now() + kTickPeriod;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextTick - Clock::now());
        // When the display went away only jobs are served; they then find no
        // windows.
        const bool connected = xcb_connection_has_error(x_->get()) == 0;
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {xcb_get_file_descriptor(x_->get()), POLLIN, 0}};
        // A tick already overdue gives a negative wait, which poll would take as no limit, hence
        // the 0.
        poll(fds, connected ? 2 : 1,
             connected ? static_cast<int>(std::max<std::int64_t>(wait.count(), 0)) : -1);

        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            // Resets the counter, or poll would keep returning at once. Reading before the queue
            // is taken means a job posted in between still leaves a wake-up behind.
            [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
            runJobs();
        }
        if (!connected)
            continue;
        while (xcb_generic_event_t *event = xcb_poll_for_event(x_->get())) {
            lockdown_.handleEvent(*event);
            std::free(event);
        }
        lockdown_.settle();
        if (Clock::now() >= nextTick) {
            lockdown_.tick();
            nextTick = Clock::now() + kTickPeriod;
        }
        // Brings the next check forward to at most 50 ms from now; min keeps an earlier one.
        if (lockdown_.grabPending())
            nextTick = std::min(nextTick, Clock::now() + kGrabRetry);
    }
}

} // namespace quorlan::native
