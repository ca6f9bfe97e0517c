#pragma once

#include "core/async/completion.h"
#include "exam/launch/hosted_runtime.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan::test {

// One journal for every double of a test: the order of what happened.
using Journal = std::vector<std::string>;

class FakeHostedRuntime final : public sitting::HostedRuntime {
public:
    FakeHostedRuntime(std::int64_t userId, Journal &journal)
        : userId_(userId)
        , journal_(journal) {}
    // Marks the moment the owner destroys the runtime, which lets a test tell a finished close
    // from the release of the object.
    ~FakeHostedRuntime() override { journal_.push_back("gone " + std::to_string(userId_)); }

    std::int64_t userId() const override { return userId_; }
    bool isClosed() const override { return closed; }
    QCoro::Task<int> resumeOutbox() override {
        // The co_return below makes this a coroutine, so the error is stored in the task and
        // reaches the caller when the task is awaited, not at the call.
        if (resumeFails)
            throw std::runtime_error("store locked");
        co_return resumed;
    }
    QCoro::Task<std::int64_t> pendingCount() override { co_return pending; }
    QCoro::Task<std::vector<std::pair<std::int64_t, AttemptKind>>>
    pendingOutboxAttempts() override {
        if (attemptsFail)
            throw std::runtime_error("disk I/O error");
        co_return attempts;
    }
    void retrySender(std::int64_t attemptId, AttemptKind) override {
        journal_.push_back("retry " + std::to_string(attemptId));
    }
    QCoro::Task<> close() override {
        journal_.push_back("close " + std::to_string(userId_));
        // With a hold set, the close stops here until the test settles it, and isClosed() stays
        // false meanwhile.
        if (closeHold)
            co_await *closeHold;
        // Set before the failure, so a close that throws still leaves the runtime closed.
        closed = true;
        if (closeFails)
            throw std::runtime_error("database is locked");
    }

    bool closed = false;
    int resumed = 0;
    bool resumeFails = false;
    std::int64_t pending = 0;
    std::vector<std::pair<std::int64_t, AttemptKind>> attempts;
    bool attemptsFail = false;
    bool closeFails = false;
    std::shared_ptr<Completion<void>> closeHold;

private:
    std::int64_t userId_;
    Journal &journal_;
};

class FakeHostedEngine final : public sitting::HostedEngine {
public:
    FakeHostedEngine(std::string name, std::int64_t attemptId, Journal &journal)
        : name_(std::move(name))
        , attemptId_(attemptId)
        , journal_(journal) {}

    const void *identity() const override { return this; }
    bool isDisposed() const override { return disposed; }
    std::int64_t attemptId() const override { return attemptId_; }
    void dispose() override {
        // Written on each call, so an engine disposed twice leaves two entries.
        disposed = true;
        journal_.push_back("dispose " + name_);
    }
    void wakeSender() override { journal_.push_back("wake " + name_); }
    QCoro::Task<> leave() override {
        journal_.push_back("leave " + name_);
        if (leaveFails)
            throw std::runtime_error("sync refused");
        // Without a co_return the function would not be a coroutine, and the error above would
        // leave the call itself instead of the task.
        co_return;
    }

    bool disposed = false;
    bool leaveFails = false;

private:
    std::string name_;
    std::int64_t attemptId_;
    Journal &journal_;
};

} // namespace quorlan::test
