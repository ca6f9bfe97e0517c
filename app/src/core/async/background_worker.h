#pragma once

#include "core/async/completion.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

class QThread;

namespace quorlan {

// The worker was destroyed before a queued job got its turn.
class WorkerStoppedError : public std::runtime_error {
public:
    WorkerStoppedError();
};

// An own thread for blocking work (a database, a slow native call), one job
// at a time in the order given. run(fn) calls fn on the worker thread and
// returns a task that completes on the UI loop with fn's result, or rethrows
// there what fn threw.
//
// Thread rules: make the worker, call run() and await on the UI thread (the
// application object's thread). fn runs on the worker thread and must touch
// only what it owns or what is safe to share; fn itself is destroyed there
// once it has run. Destroying the worker waits for the running job; jobs not
// yet started are dropped (their fn destroyed on the UI thread) and their
// awaiters get WorkerStoppedError on the UI loop.
class BackgroundWorker {
public:
    explicit BackgroundWorker(const QString &name);
    BackgroundWorker(const BackgroundWorker &) = delete;
    BackgroundWorker &operator=(const BackgroundWorker &) = delete;
    ~BackgroundWorker();

    template <typename Fn> QCoro::Task<std::invoke_result_t<Fn &>> run(Fn fn);

    // Jobs given whose answer has not reached the UI loop yet. Read on the UI
    // thread: a caller that advances its own fake time waits for this to
    // reach zero, so a slow worker never looks like a quiet one.
    int unfinished() const { return *unfinished_; }

private:
    struct Queue;
    struct Job {
        std::function<void()> run;  // on the worker thread
        std::function<void()> drop; // on the UI thread, when the job never ran
    };

    // Not a coroutine: the job alone must own fn, so that dropping the job
    // releases it at once.
    template <typename Fn> std::shared_ptr<Completion<std::invoke_result_t<Fn &>>> post(Fn fn);
    void post(Job job);
    // Queues `call` to the UI loop; safe from any thread.
    static void deliver(std::function<void()> call);

    std::shared_ptr<Queue> queue_;
    std::unique_ptr<QThread> thread_;
    // Touched on the UI thread only; shared with the answers in flight,
    // which may arrive after the worker is gone.
    std::shared_ptr<int> unfinished_ = std::make_shared<int>(0);
};

template <typename Fn> QCoro::Task<std::invoke_result_t<Fn &>> BackgroundWorker::run(Fn fn) {
    const auto done = post(std::move(fn));
    co_await *done;
    co_return done->outcome().take();
}

template <typename Fn>
std::shared_ptr<Completion<std::invoke_result_t<Fn &>>> BackgroundWorker::post(Fn fn) {
    using R = std::invoke_result_t<Fn &>;
    auto done = std::make_shared<Completion<R>>();
    auto work = std::make_shared<std::optional<Fn>>(std::move(fn));
    ++*unfinished_;
    post(Job{
        [done, work, unfinished = unfinished_] {
            auto outcome = std::make_shared<Outcome<R>>();
            outcome->capture(**work);
            work->reset();
            deliver([done, outcome, unfinished] {
                --*unfinished;
                done->settle(std::move(*outcome));
            });
        },
        [done, unfinished = unfinished_] {
            --*unfinished;
            done->fail(std::make_exception_ptr(WorkerStoppedError()));
        },
    });
    return done;
}

} // namespace quorlan
