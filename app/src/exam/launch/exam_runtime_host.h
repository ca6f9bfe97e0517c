#pragma once

#include "core/async/completion.h"
#include "core/async/life_guard.h"
#include "core/async/outcome.h"
#include "core/async/serial_queue.h"
#include "core/unsent/unsent_work.h"
#include "exam/engine/runtime/exam_runtime.h"
#include "exam/launch/hosted_runtime.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

namespace quorlan {
class EventLog;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::sitting {

// Owns the signed-in user's exam runtime and keeps the engines that the
// sittings are using within reach. Opening and closing run one after the
// other on the host's own queue, so an open asked for during a close starts
// only after it; reading the runtime, adopting an engine, re-sending and the
// exit's last sync do not wait for the queue. Every log line goes under
// "exam". Made once per run; after closing a runtime it opens again.
// UI thread only.
class ExamRuntimeHost final : public QObject {
    Q_OBJECT

public:
    using RuntimeFactory = std::function<std::unique_ptr<HostedRuntime>(std::int64_t userId)>;
    // Lets the current frame's disposals run before the runtime closes.
    using FrameWait = std::function<QCoro::Task<>()>;

    static constexpr std::chrono::seconds kCloseLimit{3};

    // `log`, `unsent` and `timers` must outlive the host. Without a frame
    // wait the host waits two turns of `timers`.
    ExamRuntimeHost(EventLog &log, RuntimeFactory factory, UnsentWork &unsent,
                    TimerScheduler &timers, FrameWait frameWait = {}, QObject *parent = nullptr);
    ~ExamRuntimeHost() override;

    // The open runtime; none also when it closed itself.
    HostedRuntime *current() const;

    // Runs `action` once every earlier queued action has ended; the caller
    // sees the action's own result or failure, and a failure never holds up
    // the actions after it.
    template <typename T> QCoro::Task<T> runSerially(std::function<QCoro::Task<T>()> action);

    // The user's runtime, opened when needed; another user's is closed first.
    QCoro::Task<HostedRuntime *> openForUser(std::int64_t userId);
    // Disposes the live engines and closes the runtime; nothing when none.
    QCoro::Task<> closeRuntime();

    // Keeps the engine reachable for closing and exiting until released.
    template <class Engine> std::shared_ptr<Engine> adopt(std::shared_ptr<Engine> engine);
    void adoptHosted(std::shared_ptr<HostedEngine> engine);
    // The sitting is done with the engine: it leaves the live set.
    void release(const void *engine);
    std::size_t liveEngineCount() const { return liveEngines_.size(); }

    // For the application's exit: each live engine's last sync, then the
    // runtime's close, cut off after kCloseLimit. Never fails.
    QCoro::Task<> shutdown();
    // For the connection's return: wakes the live engines' senders and those
    // of the practice attempts with unsent rows. Never fails.
    QCoro::Task<> resendPending();

signals:
    // A runtime was opened or closed.
    void changed();

private:
    QCoro::Task<HostedRuntime *> openNow(std::int64_t userId);
    QCoro::Task<> closeHeld();
    QCoro::Task<> closeNow(HostedRuntime *runtime);
    QCoro::Task<> twoTurns();
    void registerCounter(HostedRuntime &runtime);

    EventLog &log_;
    RuntimeFactory factory_;
    UnsentWork &unsent_;
    TimerScheduler &timers_;
    FrameWait frameWait_;
    std::unique_ptr<HostedRuntime> held_;
    UnsentWork::Unregister unregister_;
    std::vector<std::shared_ptr<HostedEngine>> liveEngines_;
    SerialQueue queue_;
    LifeGuard guard_;
};

template <typename T>
QCoro::Task<T> ExamRuntimeHost::runSerially(std::function<QCoro::Task<T>()> action) {
    auto step = std::make_shared<Completion<T>>();
    // The job's coroutine is a free function: the queue may drop the job's
    // callable before the coroutine ends.
    queue_.enqueue([step, action = std::move(action)] { return settleFrom(step, action()); });
    co_await *step;
    co_return step->outcome().take();
}

template <class Engine>
std::shared_ptr<Engine> ExamRuntimeHost::adopt(std::shared_ptr<Engine> engine) {
    HostedRuntime *runtime = current();
    ExamRuntime *owner = runtime ? runtime->examRuntime() : nullptr;
    adoptHosted(hostedEngine(engine, timers_, owner ? &owner->outboxHub() : nullptr));
    return engine;
}

} // namespace quorlan::sitting
