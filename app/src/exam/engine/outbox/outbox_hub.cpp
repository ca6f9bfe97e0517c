/*
 * Keeps one shared sender for each attempt id, so callers asking for the same attempt get the same
 * one. The senders share the store, the API, the clocks and one random generator. Disposal empties
 * the map, and a later request makes a new sender.
 */
#include "exam/engine/outbox/outbox_hub.h"

#include "exam/engine/store/exam_store.h"

#include <utility>
#include <vector>

namespace quorlan {

OutboxHub::OutboxHub(V1Api &api, OutboxClocks clocks, ExamStore &store)
    : store_(store)
    , api_(api)
    , clocks_(clocks)
    , random_(std::make_shared<std::mt19937_64>(std::random_device{}())) {}

std::shared_ptr<OutboxSender> OutboxHub::senderFor(std::int64_t attemptId, AttemptKind kind) {
    auto &sender = senders_[attemptId];
    if (!sender)
        sender = std::make_shared<OutboxSender>(store_, api_, clocks_, attemptId, kind, random_);
    return sender;
}

QCoro::Task<int> OutboxHub::resumePending() {
    auto alive = guard_.token();
    const auto attempts = co_await store_.pendingOutboxAttempts();
    // The hub may be gone after the wait, and senders_ with it.
    if (!alive)
        co_return 0;
    int started = 0;
    for (const auto &[attemptId, kind] : attempts) {
        if (kind != AttemptKind::pastpaper)
            continue;
        senderFor(attemptId, kind)->kickAll();
        ++started;
    }
    co_return started;
}

void OutboxHub::dispose() {
    for (const auto &[attemptId, sender] : senders_)
        sender->close();
    senders_.clear();
}

QCoro::Task<> OutboxHub::close() {
    // Copied before dispose() empties the map, so each sender stays alive until its runs have
    // ended.
    std::vector<std::shared_ptr<OutboxSender>> senders;
    for (const auto &[attemptId, sender] : senders_)
        senders.push_back(sender);
    dispose();
    for (const auto &sender : senders)
        co_await sender->whenIdle();
}

} // namespace quorlan
