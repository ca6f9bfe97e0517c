#pragma once

#include "lock/lockdown_switches.h"
#include "platform/linux/x11_lockdown.h"
#include "platform/linux/xcb_connection.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quorlan::native {

// The library's window thread: it owns its own X connection and the X11
// lockdown, runs the jobs handed to it in order, reads the connection's
// events (the guard answers them at once, once per batch) and runs the
// lockdown's periodic check every 400 ms.
class X11WindowThread {
public:
    using Job = std::function<void(X11Lockdown &)>;

    static constexpr std::chrono::milliseconds kTickPeriod{400};
    static constexpr std::chrono::milliseconds kGrabRetry{50};

    // None when no X display can be reached.
    static std::unique_ptr<X11WindowThread> start(LockdownSwitches &switches,
                                                  std::int64_t ownProcess);
    ~X11WindowThread();
    X11WindowThread(const X11WindowThread &) = delete;
    X11WindowThread &operator=(const X11WindowThread &) = delete;

    // Queues job without waiting; false when the thread takes no more jobs.
    bool post(Job job);

    // Runs job on the thread and waits at most limit for its result. None
    // when it did not answer in time, or failed (the result is then dropped).
    template <typename Result>
    std::optional<Result> call(std::function<Result(X11Lockdown &)> job,
                               std::chrono::milliseconds limit) {
        auto promise = std::make_shared<std::promise<Result>>();
        std::future<Result> answer = promise->get_future();
        if (!post([promise, job = std::move(job)](X11Lockdown &lockdown) {
                promise->set_value(job(lockdown));
            }))
            return std::nullopt;
        if (answer.wait_for(limit) != std::future_status::ready)
            return std::nullopt;
        try {
            return answer.get();
        } catch (const std::future_error &) {
            return std::nullopt;
        }
    }

private:
    X11WindowThread(std::unique_ptr<XcbConnection> x, LockdownSwitches &switches,
                    std::int64_t ownProcess, int wakeFd);
    void run();
    void runJobs();

    std::unique_ptr<XcbConnection> x_;
    X11Lockdown lockdown_;
    int wakeFd_;
    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quorlan::native
