/*
 * Holds one exam runtime at a time, for one user, along with the engines running on it. Opening
 * and closing pass through a queue, so an open for another user first finishes closing the runtime
 * that is held; shutdown and resending don't use the queue. The host may be destroyed while a
 * method waits, so methods take a token of guard_ before suspending and test it before touching
 * members again.
 */
#include "exam/launch/exam_runtime_host.h"

#include "core/async/delay.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/async/timeout.h"
#include "core/diagnostics/event_log.h"

#include <chrono>
#include <string>

namespace quorlan::sitting {

namespace {

constexpr std::string_view kCategory = "exam";

} // namespace

ExamRuntimeHost::ExamRuntimeHost(EventLog &log, RuntimeFactory factory, UnsentWork &unsent,
                                 TimerScheduler &timers, FrameWait frameWait, QObject *parent)
    : QObject(parent)
    , log_(log)
    , factory_(std::move(factory))
    , unsent_(unsent)
    , timers_(timers)
    , frameWait_(std::move(frameWait))
    // Actions catch their own failures; the queue never sees one.
    , queue_([](std::exception_ptr) {}) {
    if (!frameWait_)
        frameWait_ = [this] { return twoTurns(); };
}

ExamRuntimeHost::~ExamRuntimeHost() {
    // Empty when no counter is registered, and calling an empty std::function would throw.
    if (unregister_)
        unregister_();
}

// A runtime that has been closed but is still held counts as none, as after shutdown, which closes
// it without letting go of it.
HostedRuntime *ExamRuntimeHost::current() const {
    return held_ && !held_->isClosed() ? held_.get() : nullptr;
}

QCoro::Task<HostedRuntime *> ExamRuntimeHost::openForUser(std::int64_t userId) {
    // The lambda is no coroutine itself: it passes userId on to openNow, whose own frame keeps it
    // across the waits.
    std::function<QCoro::Task<HostedRuntime *>()> action = [this, userId] {
        return openNow(userId);
    };
    return runSerially(std::move(action));
}

QCoro::Task<> ExamRuntimeHost::closeRuntime() {
    std::function<QCoro::Task<>()> action = [this] { return closeHeld(); };
    return runSerially(std::move(action));
}

QCoro::Task<HostedRuntime *> ExamRuntimeHost::openNow(std::int64_t userId) {
    const auto alive = guard_.token();
    // With user 7 open, a call for 7 returns the same runtime, and a call for 8 goes on to close
    // it first.
    if (HostedRuntime *open = current(); open && open->userId() == userId)
        co_return open;
    // Tests held_ and not current(), so a runtime already closed is also cleared away, along with
    // its engines and counter.
    if (held_) {
        co_await closeNow(held_.get());
        // The caller is owed a runtime and there is no host left to make one, so this throws
        // rather than returning null.
        if (!alive)
            throw std::logic_error("the exam runtime host is gone");
    }
    held_ = factory_(userId);
    registerCounter(*held_);
    log_.add(kCategory, "runtime open for user " + std::to_string(userId));

    // Unfinished sittings of an earlier run start sending again; the open
    // does not wait for them.
    auto resume = [](ExamRuntimeHost *host, HostedRuntime *runtime) -> QCoro::Task<> {
        // The coroutine takes host and runtime as parameters because those are kept in its frame;
        // captures would die with the lambda object when openNow returns.
        const auto alive = host->guard_.token();
        const auto outcome = co_await awaitOutcome(runtime->resumeOutbox());
        if (!alive)
            co_return;
        // A failed resume is only logged. The runtime stays open.
        if (const auto failure = outcome.failure())
            host->log_.add(kCategory, "resume sends failed: " + describeFailure(failure));
        else if (const int count = outcome.get(); count > 0)
            host->log_.add(kCategory,
                           "resending " + std::to_string(count) + " unfinished sitting(s)");
    };
    startDetached(resume(this, held_.get()), {});
    emit changed();
    co_return held_.get();
}

QCoro::Task<> ExamRuntimeHost::closeHeld() {
    const auto alive = guard_.token();
    if (!held_)
        co_return;
    // Live engines get the frame wait before they are disposed. The runtime may have gone
    // meanwhile, so held_ is tested again.
    if (!liveEngines_.empty()) {
        co_await frameWait_();
        if (!alive || !held_)
            co_return;
    }
    co_await closeNow(held_.get());
}

QCoro::Task<> ExamRuntimeHost::closeNow(HostedRuntime *runtime) {
    const auto alive = guard_.token();
    // Looping over a copy lets release() change liveEngines_ meanwhile, and its shared pointers
    // keep each engine alive through its dispose.
    const std::vector<std::shared_ptr<HostedEngine>> engines = liveEngines_;
    for (const auto &engine : engines) {
        if (!engine->isDisposed())
            engine->dispose();
    }
    liveEngines_.clear();
    // The member is emptied before the call, so the destructor can't unregister a second time.
    if (unregister_)
        std::exchange(unregister_, {})();
    // Forgotten before the close: no one reaches a closing runtime, and it
    // stays alive in this frame until its close has ended.
    std::unique_ptr<HostedRuntime> closing;
    if (runtime == held_.get())
        closing = std::move(held_);
    const std::int64_t userId = runtime->userId();
    // A close that fails is logged and goes no further: the runtime is already forgotten, and an
    // open waiting on this can proceed.
    const auto outcome = co_await awaitOutcome(runtime->close());
    if (!alive)
        co_return;
    if (const auto failure = outcome.failure())
        log_.add(kCategory, "runtime close failed: " + describeFailure(failure));
    log_.add(kCategory, "runtime closed for user " + std::to_string(userId));
    emit changed();
}

void ExamRuntimeHost::registerCounter(HostedRuntime &runtime) {
    // The counter outlives neither the runtime nor the host: closing
    // unregisters it first, and so does the host's destructor.
    HostedRuntime *counted = &runtime;
    unregister_ = unsent_.registerCounter(std::string(UnsentWork::kExamOutbox),
                                          [counted]() -> QCoro::Task<std::int64_t> {
                                              // A closed runtime counts as 0 and is not asked for
                                              // its outbox.
                                              if (counted->isClosed())
                                                  co_return 0;
                                              co_return co_await counted->pendingCount();
                                          });
}

void ExamRuntimeHost::adoptHosted(std::shared_ptr<HostedEngine> engine) {
    liveEngines_.push_back(std::move(engine));
}

// The pointer is only compared, not followed. An engine that isn't listed changes nothing.
void ExamRuntimeHost::release(const void *engine) {
    std::erase_if(liveEngines_, [engine](const auto &live) { return live->identity() == engine; });
}

// Lets the engines leave one after another, then closes the runtime. An engine that fails to leave
// is logged and doesn't keep the next from its turn.
QCoro::Task<> ExamRuntimeHost::shutdown() {
    const auto alive = guard_.token();
    const std::vector<std::shared_ptr<HostedEngine>> engines = liveEngines_;
    for (const auto &engine : engines) {
        // Tested on each round, since an engine may have been disposed while an earlier one was
        // leaving.
        if (engine->isDisposed())
            continue;
        const auto outcome = co_await awaitOutcome(engine->leave());
        if (!alive)
            co_return;
        if (const auto failure = outcome.failure())
            log_.add(kCategory, "close: last sync failed: " + describeFailure(failure));
    }
    HostedRuntime *runtime = current();
    if (!runtime)
        co_return;
    // The exit goes on after the limit; the close keeps running on its own.
    auto close = runtime->close();
    // The outcome is dropped, so neither the time limit nor a failed close reaches the caller.
    co_await awaitOutcome(withTimeout(timers_, kCloseLimit, std::move(close)));
}

// Wakes the engines that are live, then retries the past paper attempts that still have items
// waiting and no engine of their own.
QCoro::Task<> ExamRuntimeHost::resendPending() {
    const auto alive = guard_.token();
    const std::vector<std::shared_ptr<HostedEngine>> engines = liveEngines_;
    for (const auto &engine : engines) {
        if (!engine->isDisposed())
            engine->wakeSender();
    }
    HostedRuntime *runtime = current();
    if (!runtime)
        co_return;
    try {
        const auto attempts = co_await runtime->pendingOutboxAttempts();
        // The runtime may have been closed or replaced during the wait, so the raw pointer is used
        // only while it is still the current one.
        if (!alive || runtime != current())
            co_return;
        for (const auto &[attemptId, kind] : attempts) {
            // A running midterm sends through its own session.
            if (kind != AttemptKind::pastpaper)
                continue;
            // With attempts 7 and 9 pending and an engine on 7, only 9 is retried here; 7 is left
            // to its engine.
            const bool live = std::any_of(engines.begin(), engines.end(), [&](const auto &engine) {
                return engine->attemptId() == attemptId;
            });
            if (!live)
                runtime->retrySender(attemptId, kind);
        }
    } catch (...) {
        // The log is reached through the host, so once the host is gone the failure is dropped.
        if (alive)
            log_.add(kCategory,
                     "connectivity resend failed: " + describeFailure(std::current_exception()));
    }
}

// The default frame wait: each zero delay hands control back to the event loop once.
QCoro::Task<> ExamRuntimeHost::twoTurns() {
    constexpr std::chrono::microseconds kNextTurn{};
    co_await delay(timers_, kNextTurn);
    co_await delay(timers_, kNextTurn);
}

} // namespace quorlan::sitting
