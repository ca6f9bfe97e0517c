#pragma once

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "counting_v1_api.h"
#include "event_loop.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/store/exam_store.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "sitting_script.h"
#include "store_test_support.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qn/toolkit/binary_messenger.h>

namespace quorlan::test {

using namespace std::chrono_literals;

// One run of the application over a data folder, on fake time: its exam
// store, its outbox hub and a practice engine on test 52. close() is what
// the application does when it quits in the middle of a module: the engine
// is disposed once its writes are settled, the senders stop and the store
// closes. Another rig over the same folder is the application started again.
class SittingRig {
public:
    SittingRig(const std::filesystem::path &folder, CountingV1Api &api, FakeTime &time)
        : api_(api)
        , time_(time)
        , store(ExamStore::open(folder, sealing_, sitting_script::kUserId))
        , hub(api, OutboxClocks{time, time, time}, *store)
        , engine(std::make_unique<PastpaperEngine>(EngineDeps{.api = api,
                                                              .store = *store,
                                                              .native = lockdown_,
                                                              .clock = time,
                                                              .wallClock = time,
                                                              .timers = time,
                                                              .outboxHub = hub,
                                                              .powerEvents = powerEvents_},
                                                   sitting_script::kPaper, "Ada")) {}
    SittingRig(const SittingRig &) = delete;
    SittingRig &operator=(const SittingRig &) = delete;
    ~SittingRig() { close(); }

    void close() {
        if (!store)
            return;
        if (engine) {
            engine->dispose();
            await(engine->writesSettled());
            engine.reset();
        }
        // The senders let go once their store work is done (another thread:
        // waited for) and their calls in flight are back (fake time: moved on).
        auto closing = observe(hub.close());
        for (int round = 0; round < 20 && !closing->isSettled(); ++round) {
            qn::test::drainUntil([&] { return closing->isSettled() || api_.inFlight() > 0; });
            if (!closing->isSettled())
                time_.advance(FixtureV1Api::kCallDelay);
        }
        EXPECT_TRUE(closing->isSettled());
        await(store->close());
        store.reset();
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
            time_.advance(step);
        }
        qn::test::drainEvents();
        qn::test::drainUntil([&] { return done() || quiet(); });
        return done();
    }
    void runFor(std::chrono::milliseconds span, std::chrono::milliseconds step = 100ms) {
        runUntil([] { return false; }, span, step);
    }
    template <class T> T settle(QCoro::Task<T> task, std::chrono::milliseconds span = 10s) {
        auto result = observe(std::move(task));
        EXPECT_TRUE(runUntil([&] { return result->isSettled(); }, span));
        return result->outcome().take();
    }

    std::int64_t unsentSyncs() {
        return await(store->countUnsent(engine->attemptId(), OutboxLane::exam));
    }

private:
    // No queued store write of the engine is left, and every running lane
    // of the attempt's sender waits for the backend (which only fake time
    // answers).
    bool quiet() {
        if (engine && engine->pendingWrites() > 0)
            return false;
        if (!engine || engine->attemptId() == 0)
            return true;
        const auto sender = hub.senderFor(engine->attemptId(), AttemptKind::pastpaper);
        int running = 0;
        for (const OutboxLane lane : {OutboxLane::exam, OutboxLane::low, OutboxLane::urgent})
            running += sender->laneBusy(lane) ? 1 : 0;
        return running <= api_.inFlight();
    }

    CountingV1Api &api_;
    FakeTime &time_;
    FakeSealingBridge sealing_;
    FakeLockdownBridge lockdown_;
    qn::MessengerLink link_;
    PowerEvents powerEvents_{link_.app()};

public:
    std::unique_ptr<ExamStore> store;
    OutboxHub hub;
    std::unique_ptr<PastpaperEngine> engine;
};

} // namespace quorlan::test
