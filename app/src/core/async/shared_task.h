#pragma once

#include "core/async/completion.h"

#include <functional>
#include <memory>
#include <utility>

namespace quorlan {

// Work that many callers await but that runs once at a time (a token
// refresh, a catalogue load). The first join() starts the work; joins while
// it runs wait for that same run; every one of them gets a copy of its result
// or its exception. Once the run has settled, the next join() starts a new run.
//
// A run in flight finishes even if the SharedTask is destroyed, and still
// reaches its awaiters. UI thread only.
template <typename T> class SharedTask {
public:
    using Work = std::function<QCoro::Task<T>()>;

    explicit SharedTask(Work work)
        : work_(std::move(work)) {}

    bool isRunning() const { return run_ && !run_->isSettled(); }

    QCoro::Task<T> join() {
        auto run = run_;
        if (!isRunning()) {
            run = run_ = std::make_shared<Completion<T>>();
            settleFrom(run, work_);
        }
        co_await *run;
        co_return run->outcome().get();
    }

private:
    Work work_;
    std::shared_ptr<Completion<T>> run_;
};

} // namespace quorlan
