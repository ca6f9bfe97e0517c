/*
 * Adapts one user's exam runtime and the two engine types to the small interfaces the runtime host
 * works with. Calls are largely passed straight to the wrapped object; what the wrappers add is
 * how a sender is woken and how an engine is left. Waking takes the same path from both sides: an
 * attempt id and its kind are looked up in the outbox hub, and the sender found there is started
 * without being waited for.
 */
#include "exam/launch/hosted_runtime.h"

#include "core/async/detached.h"
#include "core/async/timeout.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/engine/store/exam_store.h"

namespace quorlan::sitting {

namespace {

// Both retrySender() and wakeSender() end here. A null sender is skipped, so they can pass on the
// hub's answer unchecked.
void wake(const std::shared_ptr<OutboxSender> &sender) {
    if (!sender)
        return;
    // Its failures are the sender's own to report and retry.
    startDetached(sender->retryNow(), {});
}

class ApplicationRuntime final : public HostedRuntime {
public:
    explicit ApplicationRuntime(std::unique_ptr<ExamRuntime> runtime)
        : runtime_(std::move(runtime)) {}

    std::int64_t userId() const override { return runtime_->userId(); }
    bool isClosed() const override { return runtime_->isClosed(); }
    ExamRuntime *examRuntime() override { return runtime_.get(); }
    QCoro::Task<int> resumeOutbox() override { return runtime_->resumeOutbox(); }
    QCoro::Task<std::int64_t> pendingCount() override { return runtime_->pendingCount(); }
    QCoro::Task<std::vector<std::pair<std::int64_t, AttemptKind>>>
    pendingOutboxAttempts() override {
        return runtime_->store().pendingOutboxAttempts();
    }
    void retrySender(std::int64_t attemptId, AttemptKind kind) override {
        wake(runtime_->outboxHub().senderFor(attemptId, kind));
    }
    QCoro::Task<> close() override { return runtime_->close(); }

private:
    // Owned here alone. Every call above goes through it without a check, so it must not be null.
    std::unique_ptr<ExamRuntime> runtime_;
};

template <class Engine> class EngineBase : public HostedEngine {
public:
    EngineBase(std::shared_ptr<Engine> engine, TimerScheduler &timers, OutboxHub *hub)
        : engine_(std::move(engine))
        , timers_(timers)
        , hub_(hub) {}

    // The engine's own address, not the wrapper's: a sitting knows only its engine, and two
    // wrappers around the same engine report the same identity.
    const void *identity() const override { return engine_.get(); }
    bool isDisposed() const override { return engine_->isDisposed(); }
    std::int64_t attemptId() const override { return engine_->attemptId(); }
    void dispose() override { engine_->dispose(); }
    // The hub keeps one sender per attempt: the engine's own. An engine
    // without an attempt has none yet.
    void wakeSender() override {
        // With attempt id 0 the hub is not asked at all; with 7 it is asked for the sender of 7
        // and this engine's kind.
        if (hub_ && engine_->attemptId() > 0)
            wake(hub_->senderFor(engine_->attemptId(), kind()));
    }
    virtual AttemptKind kind() const = 0;

protected:
    std::shared_ptr<Engine> engine_;
    TimerScheduler &timers_;
    // Not owned and may be null. When set, the hub must still exist whenever wakeSender() is
    // called.
    OutboxHub *hub_;
};

class PastpaperHosted final : public EngineBase<PastpaperEngine> {
public:
    using EngineBase::EngineBase;
    AttemptKind kind() const override { return AttemptKind::pastpaper; }
    QCoro::Task<> leave() override { return engine_->leave(); }
};

class MidtermHosted final : public EngineBase<MidtermEngine> {
public:
    using EngineBase::EngineBase;
    AttemptKind kind() const override { return AttemptKind::midterm; }
    QCoro::Task<> leave() override {
        auto writes = engine_->writesSettled();
        // The limit keeps a write that does not settle from holding up the application's exit.
        co_await withTimeout(timers_, kMidtermWriteWait, std::move(writes));
    }
};

} // namespace

std::unique_ptr<HostedRuntime> hostExamRuntime(std::unique_ptr<ExamRuntime> runtime) {
    return std::make_unique<ApplicationRuntime>(std::move(runtime));
}

std::shared_ptr<HostedEngine> hostedEngine(std::shared_ptr<PastpaperEngine> engine,
                                           TimerScheduler &timers, OutboxHub *hub) {
    return std::make_shared<PastpaperHosted>(std::move(engine), timers, hub);
}

std::shared_ptr<HostedEngine> hostedEngine(std::shared_ptr<MidtermEngine> engine,
                                           TimerScheduler &timers, OutboxHub *hub) {
    return std::make_shared<MidtermHosted>(std::move(engine), timers, hub);
}

} // namespace quorlan::sitting
