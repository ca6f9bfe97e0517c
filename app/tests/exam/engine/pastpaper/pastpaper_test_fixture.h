#pragma once

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "counting_v1_api.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/store/exam_store.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "store_test_support.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qn/toolkit/binary_messenger.h>
#include <string>

namespace quorlan::test {

using namespace std::chrono_literals;

// Practice test 52 of the built-in backend (two modules of 35 minutes, both
// sent with the paper), run by a practice engine over the real exam store of
// user 42 and the outbox, on fake time: every backend call is answered
// 120 ms after it was made.
class PastpaperTest : public ::testing::Test {
public:
    // 2026-10-11T09:00:00Z, the instant the backend's documents were made at.
    static constexpr Instant kStart{std::chrono::seconds{1791709200}};
    static constexpr std::int64_t kPaper = 52;
    static constexpr std::int64_t kFirst = 301;
    static constexpr std::int64_t kSecond = 302;
    static constexpr std::chrono::seconds kModuleTime = 35min;
    // Questions of the first module: a choice, a typed answer, a choice.
    static constexpr std::int64_t kChoice = 1001;
    static constexpr std::int64_t kTyped = 1002;
    static constexpr std::int64_t kFlagged = 1003;
    // A choice of the second module.
    static constexpr std::int64_t kLaterChoice = 1012;

protected:
    void TearDown() override {
        closeEngine();
        // Calls still in flight (a result poll) come back before the backend goes.
        time.advance(FixtureV1Api::kCallDelay);
        qn::test::drainEvents();
        auto closing = observe(hub.close());
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(FixtureV1Api::kCallDelay);
        }
        EXPECT_TRUE(closing->isSettled());
        await(store->close());
    }

    EngineDeps deps() {
        return EngineDeps{.api = counted,
                          .store = *store,
                          .native = lockdownBridge,
                          .clock = time,
                          .wallClock = time,
                          .timers = time,
                          .outboxHub = hub,
                          .powerEvents = powerEvents};
    }

    std::unique_ptr<PastpaperEngine> newEngine() {
        return std::make_unique<PastpaperEngine>(deps(), kPaper, "Ada");
    }

    // The sitting screen goes away: the engine is disposed once its writes
    // are in the store.
    void closeEngine() {
        if (!engine)
            return;
        engine->dispose();
        await(engine->writesSettled());
        engine.reset();
    }

    // Lets the store answer and moves fake time in `step`s until `done`
    // holds or `span` has passed.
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
    void runFor(std::chrono::milliseconds span, std::chrono::milliseconds step = 100ms) {
        runUntil([] { return false; }, span, step);
    }

    // Runs the task to its end on fake time; its value.
    template <class T> T settle(QCoro::Task<T> task, std::chrono::milliseconds span = 10s) {
        auto result = observe(std::move(task));
        EXPECT_TRUE(runUntil([&] { return result->isSettled(); }, span));
        return result->outcome().take();
    }

    void openEngine() {
        settle(engine->open());
        ASSERT_EQ(engine->attemptId(), kAttempt);
    }

    // Opened and started, with the backend's clock running too.
    void startFirstModule() {
        openEngine();
        settle(engine->start());
        ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module1Active; }, 5s));
    }

    std::optional<AttemptState> serverState() const {
        const auto &attempt = engine->serverAttempt();
        return attempt ? std::optional<AttemptState>(attempt->state) : std::nullopt;
    }

    int calls(const std::string &name) const {
        int count = 0;
        for (const FixtureCall &made : api.calls())
            count += made.name == name ? 1 : 0;
        return count;
    }

    // No queued store write of the engine is left, and every running lane
    // of the attempt's sender waits for the backend (which only fake time
    // answers).
    bool quiet() {
        // A store call still on its worker is work that fake time must not
        // overtake.
        if (store && store->unfinishedCalls() > 0)
            return false;
        if (engine && engine->pendingWrites() > 0)
            return false;
        if (!engine || engine->attemptId() == 0)
            return true;
        const auto sender = hub.senderFor(engine->attemptId(), AttemptKind::pastpaper);
        int running = 0;
        for (const OutboxLane lane : {OutboxLane::exam, OutboxLane::low, OutboxLane::urgent})
            running += sender->laneBusy(lane) ? 1 : 0;
        return running <= counted.inFlight();
    }

    static constexpr std::int64_t kAttempt = 9123;

    TempFolder folder;
    FakeSealingBridge bridge;          // the store's
    FakeLockdownBridge lockdownBridge; // the engine's
    FakeTime time{kStart};
    FixtureV1Api api{time, time};
    CountingV1Api counted{api};
    std::unique_ptr<ExamStore> store = ExamStore::open(folder.path(), bridge, 42);
    OutboxHub hub{counted, OutboxClocks{time, time, time}, *store};
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    std::unique_ptr<PastpaperEngine> engine = newEngine();
};

} // namespace quorlan::test
