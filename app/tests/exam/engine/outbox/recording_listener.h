/*
 * Turns the callbacks of an outbox sender into counters, vectors and a text log that a test can
 * compare afterwards. Each callback appends to the same log, so it keeps the order in which sends
 * and outcomes interleave.
 */
#pragma once

#include "exam/engine/outbox/outbox_listener.h"
#include "fake_time.h"

#include <string>
#include <vector>

namespace quorlan::test {

// Writes down what a sender tells its engine, with the fake monotonic time
// of each send: "sending start.9123 @0", "sent start.9123", "failed
// sync.9123.1.1 retrying".
class RecordingListener final : public OutboxListener {
public:
    explicit RecordingListener(const FakeTime &time)
        : time_(time) {}

    void onItemSending(const OutboxItem &item) override {
        ++sending;
        sendingAt.push_back(time_.monotonicNow());
        log.push_back("sending " + item.idemKey);
    }
    void onItemSent(const OutboxItem &item, const OutboxReply &, std::chrono::microseconds,
                    std::chrono::microseconds) override {
        ++sent;
        log.push_back("sent " + item.idemKey);
    }
    void onItemFailed(const OutboxItem &item, const ApiException &error, OutboxFailure failure,
                      std::chrono::microseconds, std::chrono::microseconds receivedAt) override {
        ++failed;
        // Takes the receivedAt it is handed, while sendingAt reads the fake clock. failedAt,
        // failures and errors grow together, so one index names the same failure in all three.
        failedAt.push_back(receivedAt);
        failures.push_back(failure);
        errors.push_back(error.toString());
        log.push_back("failed " + item.idemKey + " " +
                      std::string(quorlan::detail::enumEntry(failure).name));
    }
    void refreshPending() override { ++refreshes; }

    // Counts outcomes, not items: an item that fails once and is then sent adds 2.
    int settled() const { return sent + failed; }

    int sending = 0;
    int sent = 0;
    int failed = 0;
    int refreshes = 0;
    std::vector<std::chrono::microseconds> sendingAt;
    std::vector<std::chrono::microseconds> failedAt;
    std::vector<OutboxFailure> failures;
    std::vector<std::string> errors;
    std::vector<std::string> log;

private:
    // Held by reference, so the FakeTime must outlive the listener.
    const FakeTime &time_;
};

} // namespace quorlan::test
