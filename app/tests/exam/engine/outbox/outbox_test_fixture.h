#pragma once

#include "core/api/fixtures/fixture_v1_api.h"
#include "core/store/sqlite_connection.h"
#include "counting_v1_api.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_store.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "recording_listener.h"
#include "store_test_support.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorlan::test {

using namespace std::chrono_literals;

// One row of the outbox as it lies in the file.
struct RowView {
    std::string key;
    std::string state;
    std::int64_t tries = 0;
    std::int64_t serverFailures = 0;
    std::int64_t nextAtMs = 0;
    std::string lastError;
};

// The real exam store of user 42 and the built-in backend, on fake time:
// every backend call is answered 120 ms after it was made.
class OutboxTest : public ::testing::Test {
public:
    // 2026-10-11T09:00:00Z, the instant the backend's documents were made at.
    static constexpr Instant kStart{std::chrono::seconds{1791709200}};
    static constexpr std::int64_t kMidtermAttempt = 5521;

    static OutboxItem startItem(std::int64_t attemptId) {
        return OutboxItem{.attemptId = attemptId,
                          .lane = OutboxLane::exam,
                          .kind = OutboxKind::start,
                          .idemKey = "start." + std::to_string(attemptId)};
    }
    static OutboxItem reportItem(std::int64_t attemptId, std::string key,
                                 std::int64_t questionId = 301) {
        QuestionReportRequest request;
        request.questionId = questionId;
        request.message = "typo";
        request.attemptId = attemptId;
        return OutboxItem{.attemptId = attemptId,
                          .lane = OutboxLane::low,
                          .kind = OutboxKind::report,
                          .idemKey = std::move(key),
                          .payload = request.toJson()};
    }
    static OutboxItem offscreenItem(std::int64_t attemptId, std::string eventId) {
        OffscreenRequest request;
        request.eventId = eventId;
        request.occurredAt = kStart;
        request.awayMs = 1500;
        return OutboxItem{.attemptId = attemptId,
                          .attemptKind = AttemptKind::midterm,
                          .lane = OutboxLane::urgent,
                          .kind = OutboxKind::offscreen,
                          .idemKey = "off." + std::to_string(attemptId) + "." + eventId,
                          .payload = request.toJson()};
    }

protected:
    void TearDown() override {
        auto closing = observe(hub.close());
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(FixtureV1Api::kCallDelay);
        }
        EXPECT_TRUE(closing->isSettled());
        await(store->close());
    }

    std::int64_t wallMs() const { return clocks.wallMs(); }

    // One backend call run to its end outside the outbox (setting up state).
    template <class T> T call(QCoro::Task<T> task) {
        auto result = observe(std::move(task));
        time.advance(FixtureV1Api::kCallDelay);
        EXPECT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
        return result->outcome().take();
    }

    // A practice attempt made on the backend: its id.
    std::int64_t openPractice() { return call(api.pastpaperOpen(52, {})).attempt.id; }
    // The midterm attempt made and unlocked on the backend: its session token.
    std::string openMidterm() {
        call(api.midtermPrepare(14, {"650274"}));
        const std::string nonce = call(api.midtermChallenge(kMidtermAttempt)).nonce;
        const std::string token =
            call(api.midtermSession(kMidtermAttempt, {nonce, "k", "ab", "0.3.2", "{}"}))
                .lockdownSession;
        MidtermOpenRequest open;
        call(api.midtermOpen(kMidtermAttempt, open, token));
        return token;
    }

    std::shared_ptr<OutboxSender> sender(std::int64_t attemptId,
                                         AttemptKind kind = AttemptKind::pastpaper) {
        auto made = hub.senderFor(attemptId, kind);
        made->setListener(&listener);
        return made;
    }

    void enqueue(const OutboxItem &item) { ASSERT_TRUE(await(store->enqueue(item))); }

    // Lets the store answer and moves fake time in `step`s until `done` holds
    // or `span` has passed. Between steps every lane has settled: idle, or
    // waiting for the backend's answer.
    bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds span,
                  std::chrono::milliseconds step = 10ms) {
        for (auto passed = 0ms; passed < span; passed += step) {
            qn::test::drainEvents();
            qn::test::drainUntil([&] { return done() || quiet(); });
            if (done())
                return true;
            time.advance(step);
        }
        qn::test::drainEvents();
        qn::test::drainUntil([&] { return done() || quiet(); });
        return done();
    }

    // Every running lane of the watched senders waits on a backend call
    // (which only fake time answers), not on the store.
    bool quiet() const {
        // A store call still on its worker is work that fake time must not
        // overtake.
        if (store && store->unfinishedCalls() > 0)
            return false;
        int running = 0;
        for (const auto &made : watched_) {
            for (const OutboxLane lane : {OutboxLane::exam, OutboxLane::low, OutboxLane::urgent})
                running += made->laneBusy(lane) ? 1 : 0;
        }
        return running <= counted.inFlight();
    }
    void watch(std::shared_ptr<OutboxSender> made) { watched_.push_back(std::move(made)); }

    std::vector<RowView> rows() {
        auto connection = SqliteConnection::open(folder / "exam-42.db");
        std::vector<RowView> out;
        for (const SqlRow &row : connection->select("SELECT * FROM outbox ORDER BY id"))
            out.push_back({row.text("idem_key"), row.text("state"), row.integer("tries"),
                           row.integer("server_failures"), row.integer("next_at_ms"),
                           row.optText("last_error").value_or("")});
        return out;
    }

    // The backend calls made so far with the given name.
    std::vector<std::string> callKeys(const std::string &name) const {
        std::vector<std::string> keys;
        for (const FixtureCall &made : api.calls()) {
            if (made.name == name)
                keys.push_back(made.arguments.value("key", std::string()));
        }
        return keys;
    }

    TempFolder folder;
    FakeSealingBridge bridge;
    std::unique_ptr<ExamStore> store = ExamStore::open(folder.path(), bridge, 42);
    FakeTime time{kStart};
    FixtureV1Api api{time, time};
    OutboxClocks clocks{time, time, time};
    CountingV1Api counted{api}; // what the outbox talks to
    OutboxHub hub{counted, clocks, *store};
    RecordingListener listener{time};

private:
    std::vector<std::shared_ptr<OutboxSender>> watched_;
};

} // namespace quorlan::test
