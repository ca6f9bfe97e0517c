#pragma once

#include "exam/engine/core/engine_deps.h"
#include "exam/engine/outbox/outbox_hub.h"

#include <QCoro/QCoroTask>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorlan {

class Clock;
class ExamEngine;
class ExamStore;
class MidtermEngine;
class MonotonicClock;
class NativeBridge;
class PastpaperEngine;
class PowerEvents;
class TimerScheduler;
class V1Api;

// Everything the exam engines of one signed-in user share: the user's exam
// store, the outbox hub with its senders, the backend, the native bridge,
// the engine clock, the media fetch and the power events. It makes the
// engines of both kinds on fresh EngineDeps and closes the whole set at
// sign-out or when the application stops. Engines are disposed by their
// owner; the runtime only waits for their writes before it closes the
// store. UI thread only.
class ExamRuntime {
public:
    // The process-wide services; each must outlive the runtime.
    struct Services {
        V1Api &api;
        NativeBridge &native;
        MonotonicClock &clock;
        Clock &wallClock;
        TimerScheduler &timers;
        PowerEvents &powerEvents;
        MediaDownloader::Fetch fetchMedia{};
    };

    // A closing engine's writes are given this long at close().
    static constexpr std::chrono::seconds kCloseWait{2};

    // `store` is the user's exam store, already opened; the runtime owns it
    // and makes the outbox hub over it.
    ExamRuntime(Services services, std::unique_ptr<ExamStore> store, std::int64_t userId);
    ExamRuntime(const ExamRuntime &) = delete;
    ExamRuntime &operator=(const ExamRuntime &) = delete;
    // close() must have completed first.
    ~ExamRuntime();

    std::int64_t userId() const { return userId_; }
    bool isClosed() const { return closed_; }
    ExamStore &store() { return *store_; }
    OutboxHub &outboxHub() { return hub_; }
    // Engines made here and not yet dropped.
    std::size_t engineCount() const { return engines_.size(); }

    // A new engine, tracked until it is disposed and its writes are done.
    // After close() both throw std::logic_error.
    std::shared_ptr<MidtermEngine> midterm(std::int64_t midtermId, std::string studentName);
    std::shared_ptr<PastpaperEngine> pastpaper(std::int64_t practiceTestId,
                                               std::string studentName);

    // Starts the senders of the practice attempts that still have unsent
    // rows; gives how many.
    QCoro::Task<int> resumeOutbox();
    // Outbox rows pending, in flight or parked, of every attempt.
    QCoro::Task<std::int64_t> pendingCount();

    // Once: waits up to 2 s for each engine's writes, stops the senders and
    // closes the store. Later calls return at once.
    QCoro::Task<> close();

private:
    EngineDeps newDeps();
    void track(std::shared_ptr<ExamEngine> engine);

    Services services_;
    std::unique_ptr<ExamStore> store_;
    OutboxHub hub_;
    std::int64_t userId_;
    bool closed_ = false;
    std::vector<std::shared_ptr<ExamEngine>> engines_;
};

} // namespace quorlan
