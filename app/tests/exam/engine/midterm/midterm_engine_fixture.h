#pragma once

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_store.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "store_test_support.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <qn/toolkit/binary_messenger.h>
#include <string>

namespace quorlan::test {

using namespace std::chrono_literals;

// Midterm 14 of the built-in backend (attempt 5521: module 401, then 402,
// 35 minutes each) sat by a midterm engine over the real exam store, the
// scripted lockdown bridge and fake time.
class MidtermEngineTest : public ::testing::Test {
public:
    // 2026-10-11T09:00:00Z, the instant the backend's documents were made at.
    static constexpr Instant kStart{std::chrono::seconds{1791709200}};
    static constexpr std::int64_t kMidterm = 14;
    static constexpr std::int64_t kAttempt = 5521;
    static constexpr std::int64_t kFirstModule = 401;
    static constexpr std::int64_t kSecondModule = 402;
    static constexpr char kCode[] = "650274";
    static constexpr std::chrono::minutes kModuleTime{35};

protected:
    void TearDown() override {
        engine->dispose();
        await(engine->writesSettled());
        engine.reset();
        auto closing = observe(hub.close());
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(FixtureV1Api::kCallDelay);
        }
        // A run may still wait on the store's worker.
        EXPECT_TRUE(qn::test::drainUntil([&] { return closing->isSettled(); }));
        await(store->close());
    }

    EngineDeps deps() {
        return EngineDeps{
            .api = api,
            .store = *store,
            .native = native,
            .clock = time,
            .wallClock = time,
            .timers = time,
            .outboxHub = hub,
            .fetchMedia = [](QUrl) -> QCoro::Task<QByteArray> { co_return QByteArray("image"); },
            .powerEvents = powerEvents};
    }

    // Lets the store's worker answer everything queued so far, and the
    // answers' follow-up work run.
    void settleStore() {
        for (int round = 0; round < 3; ++round) {
            await(store->countAllUnsent());
            qn::test::drainEvents();
        }
        // Calls that the answers above set off, still on the worker.
        qn::test::drainUntil([&] { return store->unfinishedCalls() == 0; });
    }

    // Moves fake time on in steps, letting the store answer after each one.
    void run(std::chrono::microseconds total, std::chrono::microseconds step = 120ms) {
        while (total > std::chrono::microseconds::zero()) {
            const auto now = std::min(step, total);
            time.advance(now);
            settleStore();
            total -= now;
        }
    }

    template <typename T>
    void runUntil(const std::shared_ptr<Completion<T>> &task,
                  std::chrono::microseconds limit = 20s) {
        settleStore();
        for (std::chrono::microseconds spent{}; !task->isSettled() && spent < limit;
             spent += FixtureV1Api::kCallDelay)
            run(FixtureV1Api::kCallDelay);
        ASSERT_TRUE(task->isSettled());
    }

    // Prepared with the access code, locked with a desktop session and open
    // on the first module.
    void openSitting() {
        auto preparing = observe(engine->prepare(kCode));
        runUntil(preparing);
        preparing->outcome().get();
        auto locking = observe(engine->lock());
        runUntil(locking);
        locking->outcome().get();
        auto opening = observe(engine->open());
        runUntil(opening);
        opening->outcome().get();
        ASSERT_EQ(engine->phase(), ExamPhase::running);
        ASSERT_EQ(engine->currentModuleId(), kFirstModule);
    }

    void reopenAndExpectDone(ExamDoneReason reason);

    int callsOf(const std::string &name) const {
        return static_cast<int>(
            std::count_if(api.calls().begin(), api.calls().end(),
                          [&](const FixtureCall &call) { return call.name == name; }));
    }

    std::vector<JournalOp> journalOps(std::int64_t moduleId) {
        await(engine->writesSettled());
        std::vector<JournalOp> ops;
        for (const auto &entry : await(store->journalSince(kAttempt, moduleId, 0)))
            ops.push_back(entry.op);
        return ops;
    }

    TempFolder folder;
    FakeSealingBridge sealing;
    FakeLockdownBridge native;
    FakeTime time{kStart};
    FixtureV1Api api{time, time};
    std::unique_ptr<ExamStore> store = ExamStore::open(folder.path(), sealing, 42);
    OutboxHub hub{api, OutboxClocks{time, time, time}, *store};
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    std::unique_ptr<MidtermEngine> engine =
        std::make_unique<MidtermEngine>(deps(), kMidterm, "Ada");
};

} // namespace quorlan::test
