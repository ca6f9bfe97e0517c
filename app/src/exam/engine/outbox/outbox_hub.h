#pragma once

#include "core/async/life_guard.h"
#include "exam/engine/outbox/outbox_clocks.h"
#include "exam/engine/outbox/outbox_sender.h"

#include <cstdint>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <random>

namespace quorlan {

class ExamStore;
class V1Api;

// Makes the outbox senders, one per attempt, resumes the senders of
// unfinished practice attempts when the runtime opens and stops them all
// when it closes. The runtime owns the hub and awaits close() before it
// destroys the hub, the store or the API. UI thread only.
class OutboxHub {
public:
    OutboxHub(V1Api &api, OutboxClocks clocks, ExamStore &store);
    OutboxHub(const OutboxHub &) = delete;
    OutboxHub &operator=(const OutboxHub &) = delete;

    // The attempt's sender, made on first request with the kind given then.
    std::shared_ptr<OutboxSender> senderFor(std::int64_t attemptId, AttemptKind kind);
    // Starts every lane of each practice attempt with rows owed; the number of
    // such attempts. Midterm rows need the desktop session of a running
    // midterm and wait until it is opened again.
    QCoro::Task<int> resumePending();
    // Every sender is closed with its timers cancelled, and forgotten.
    void dispose();
    // dispose(), then completes once every sender's runs have ended.
    QCoro::Task<> close();

private:
    ExamStore &store_;
    V1Api &api_;
    OutboxClocks clocks_;
    std::shared_ptr<std::mt19937_64> random_;
    std::map<std::int64_t, std::shared_ptr<OutboxSender>> senders_;
    LifeGuard guard_;
};

} // namespace quorlan
