#pragma once

#include "core/models/attempt_lite.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace quorlan {
class ExamRuntime;
class MidtermEngine;
class OutboxHub;
class PastpaperEngine;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::sitting {

// What the runtime host needs of one user's exam runtime. The application's
// runtime is wrapped by hostExamRuntime(); tests hand in doubles.
class HostedRuntime {
public:
    virtual ~HostedRuntime() = default;

    virtual std::int64_t userId() const = 0;
    // The runtime closed itself, or close() has completed.
    virtual bool isClosed() const = 0;
    // The runtime that makes the engines; none for a double.
    virtual ExamRuntime *examRuntime() { return nullptr; }

    // Starts the senders of the practice attempts with unsent rows; how many.
    virtual QCoro::Task<int> resumeOutbox() = 0;
    // Unsent outbox rows (pending, in flight or parked).
    virtual QCoro::Task<std::int64_t> pendingCount() = 0;
    // Distinct attempts with unsent rows, by ascending attempt id.
    virtual QCoro::Task<std::vector<std::pair<std::int64_t, AttemptKind>>>
    pendingOutboxAttempts() = 0;
    // Wakes the attempt's sender (made when there is none), without waiting.
    virtual void retrySender(std::int64_t attemptId, AttemptKind kind) = 0;
    virtual QCoro::Task<> close() = 0;
};

// What the runtime host needs of an engine a sitting is using.
class HostedEngine {
public:
    virtual ~HostedEngine() = default;

    // The engine itself: the sitting releases it by this pointer.
    virtual const void *identity() const = 0;
    virtual bool isDisposed() const = 0;
    virtual std::int64_t attemptId() const = 0;
    virtual void dispose() = 0;
    // Wakes the engine's outbox sender when it has one, without waiting.
    virtual void wakeSender() = 0;
    // The last step before the application exits: sync, write, unlock.
    virtual QCoro::Task<> leave() = 0;
};

// `runtime` must be closed through the returned object before it goes.
std::unique_ptr<HostedRuntime> hostExamRuntime(std::unique_ptr<ExamRuntime> runtime);

// A practice engine leaves by its own leave step (sync, flush, unlock). A
// midterm engine has no step of that kind for the host: its writes are
// waited for, at most kMidtermWriteWait of `timers`' time. `hub` is the
// runtime's that made the engine (none: its sender is not woken).
inline constexpr std::chrono::seconds kMidtermWriteWait{2};
std::shared_ptr<HostedEngine> hostedEngine(std::shared_ptr<PastpaperEngine> engine,
                                           TimerScheduler &timers, OutboxHub *hub);
std::shared_ptr<HostedEngine> hostedEngine(std::shared_ptr<MidtermEngine> engine,
                                           TimerScheduler &timers, OutboxHub *hub);

} // namespace quorlan::sitting
