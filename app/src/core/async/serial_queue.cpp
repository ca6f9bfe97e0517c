#include "core/async/serial_queue.h"

namespace quorlan {

SerialQueue::SerialQueue(FailureHandler onFailure)
    : state_(std::make_shared<State>()) {
    state_->onFailure = std::move(onFailure);
}

SerialQueue::~SerialQueue() {
    // Drain waiters exist only while a job runs; the pump releases them when
    // it finds the queue emptied.
    state_->onFailure = nullptr;
    const auto dropped = std::exchange(state_->jobs, {});
}

void SerialQueue::enqueue(Job job) {
    state_->jobs.push_back(std::move(job));
    ++state_->queued;
    if (!state_->running)
        pump(state_);
}

QCoro::Task<> SerialQueue::drain() {
    if (state_->finished == state_->queued)
        co_return;
    auto waiter = std::make_shared<Completion<void>>();
    state_->drains.emplace_back(state_->queued, waiter);
    co_await *waiter;
}

std::size_t SerialQueue::size() const {
    return state_->jobs.size() + (state_->running ? 1 : 0);
}

QCoro::Task<> SerialQueue::pump(std::shared_ptr<State> state) {
    state->running = true;
    while (!state->jobs.empty()) {
        Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        const auto outcome = co_await awaitOutcome(std::move(job));
        // A copy: the handler may destroy the queue, which clears the original.
        const auto onFailure = state->onFailure;
        reportFailure(onFailure, outcome.failure());
        ++state->finished;
        state->releaseDrains(false);
    }
    state->running = false;
    // Jobs dropped by the queue's destruction never finish: release everyone.
    state->releaseDrains(true);
}

void SerialQueue::State::releaseDrains(bool all) {
    std::vector<std::shared_ptr<Completion<void>>> ready;
    std::erase_if(drains, [&](const auto &drain) {
        if (!all && drain.first > finished)
            return false;
        ready.push_back(drain.second);
        return true;
    });
    // Resumed waiters may queue more jobs or drain again: they see a
    // consistent state because the ready ones are already taken out.
    for (const auto &waiter : ready) {
        Outcome<void> done;
        done.setValue();
        waiter->settle(std::move(done));
    }
}

} // namespace quorlan
