#pragma once

#include "core/async/completion.h"
#include "core/async/failure.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorlan {

// Runs jobs (coroutines) one at a time, in the order they were queued. A job
// that fails goes to the failure handler and the next job runs anyway.
// A job is a function giving a task; it is called only when its turn comes.
//
// UI thread only. Destroying the queue drops the jobs that have not started;
// the running job goes on to its end (its failure is then no longer
// reported, the handler may belong to the owner) and every drain() waiter is
// released.
class SerialQueue {
public:
    using Job = std::function<QCoro::Task<>()>;

    explicit SerialQueue(FailureHandler onFailure);
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;
    ~SerialQueue();

    // Queues the job. On an idle queue it starts inside this call and runs
    // until its first suspension.
    void enqueue(Job job);

    // Completes once every job queued before this call has ended.
    QCoro::Task<> drain();

    // Jobs queued or running.
    std::size_t size() const;

private:
    struct State {
        FailureHandler onFailure;
        std::deque<Job> jobs;
        bool running = false;
        std::uint64_t queued = 0;
        std::uint64_t finished = 0;
        // drain() waiters with the count of jobs they wait for.
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Completion<void>>>> drains;

        void releaseDrains(bool all);
    };

    static QCoro::Task<> pump(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

} // namespace quorlan
