#pragma once

#include "core/async/completion.h"
#include "core/clock/timer_handle.h"
#include "core/http/api_exception.h"
#include "exam/engine/outbox/outbox_clocks.h"
#include "exam/engine/outbox/outbox_listener.h"
#include "exam/engine/outbox/outbox_reply.h"
#include "exam/engine/outbox/retry_rule.h"
#include "exam/engine/store/outbox_item.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <random>
#include <string>

namespace quorlan {

class ExamStore;
class V1Api;

// Sends the outbox rows of one attempt to the backend, one at a time per
// lane, with three lanes that never wait for each other: exam (start, syncs,
// submits), low (annotations, reports) and urgent (offscreen strikes).
// Failures are classified (decideRetry) and written to the row, so retries
// survive a lost connection and a restart: the rows are the queue.
//
// Waits are measured on the monotonic clock: a row's next-at is wall time on
// disk, and when the wall clock is set (back or forward) the sender moves
// the attempt's waiting rows by the same amount, so a retry is neither
// stalled nor hurried by a clock change.
//
// Held by shared_ptr: a running lane keeps its sender alive until the run
// ends, so a send in flight completes and updates its row even after the
// hub has let the sender go. UI thread only.
class OutboxSender : public std::enable_shared_from_this<OutboxSender> {
public:
    using SessionTokenSource = std::function<std::optional<std::string>()>;

    // The store, the API and the clocks must outlive every run (the hub's
    // close() waits for them); `random` is the hub's source.
    OutboxSender(ExamStore &store, V1Api &api, OutboxClocks clocks, std::int64_t attemptId,
                 AttemptKind kind, std::shared_ptr<std::mt19937_64> random);
    OutboxSender(const OutboxSender &) = delete;
    OutboxSender &operator=(const OutboxSender &) = delete;

    std::int64_t attemptId() const { return attemptId_; }
    AttemptKind kind() const { return kind_; }

    void setListener(OutboxListener *listener) { listener_ = listener; }
    OutboxListener *listener() const { return listener_; }
    void setSessionTokenSource(SessionTokenSource source) { sessionTokens_ = std::move(source); }
    void setSessionOptional(bool optional) { sessionOptional_ = optional; }

    // Sends the lane's due rows one at a time; completes when this run stops.
    // A call while the lane runs makes that run look once more instead.
    QCoro::Task<> drain(OutboxLane lane);
    // Starts a drain of exam, low and urgent, without waiting.
    void kickAll();
    // Failed rows become due now (except a module's not-expired wait), then
    // every lane looks again. Ignored once closed.
    QCoro::Task<> retryNow();
    // Parked rows go back to pending, then every lane looks again.
    QCoro::Task<> retryParked();
    // The exam and urgent lanes go on after a hold.
    void clearHold();
    bool examLaneBusy() const { return laneBusy(OutboxLane::exam); }
    // A drain run of the lane is in progress.
    bool laneBusy(OutboxLane which) const { return lane(which).running; }
    bool held() const { return held_; }
    bool closed() const { return closed_; }
    // Completes when no lane is running.
    QCoro::Task<> whenIdle();
    // No new run starts, timers are cancelled and the listener is no longer
    // called; a send in flight still completes and updates its row.
    void close();

private:
    struct Lane {
        bool running = false;
        bool again = false;
        TimerHandle timer;
        std::shared_ptr<Completion<void>> idle;
    };

    Lane &lane(OutboxLane which) { return lanes_[static_cast<std::size_t>(which)]; }
    const Lane &lane(OutboxLane which) const { return lanes_[static_cast<std::size_t>(which)]; }

    void startDrain(OutboxLane lane);
    void wakeAfter(OutboxLane lane, std::chrono::milliseconds wait);
    QCoro::Task<> drainLoop(OutboxLane lane);
    // True when the wall clock was set since the last look; the attempt's
    // waiting rows have then been moved with it.
    QCoro::Task<bool> followWallClock();
    QCoro::Task<> send(OutboxItem row);
    QCoro::Task<OutboxReply> requestFor(const OutboxItem &row);
    std::string sessionToken() const;
    QCoro::Task<> onFailure(OutboxItem row, std::exception_ptr error,
                            std::chrono::microseconds sentAt, std::chrono::microseconds receivedAt);
    std::chrono::milliseconds backoff(std::int64_t tries);

    ExamStore &store_;
    V1Api &api_;
    OutboxClocks clocks_;
    std::int64_t attemptId_;
    AttemptKind kind_;
    std::shared_ptr<std::mt19937_64> random_;
    std::optional<std::int64_t> serverFailureLimit_;

    SessionTokenSource sessionTokens_;
    bool sessionOptional_ = false;
    OutboxListener *listener_ = nullptr;
    bool closed_ = false;
    bool held_ = false;
    std::array<Lane, 3> lanes_;
    // Wall minus monotonic time at the last look: a change means the wall
    // clock was set.
    std::int64_t wallOffsetMs_;
};

} // namespace quorlan
