/*
 * Builds a whole midterm sitting on fake time and gives tests the means to move it forward. Two
 * kinds of waiting are involved: backend answers and timers come when fake time is advanced, while
 * the store does real work that has to be awaited. run joins them by advancing one step and then
 * settling the store, and runUntil, finish and openSitting build on it. The order of set-up and
 * tear-down matters, since later parts refer to earlier ones.
 */
#pragma once

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "exam/engine/midterm/midterm_engine.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_store.h"
#include "fake_lockdown_bridge.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "features/midterm/midterm_flow_controller.h"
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

// Midterm 14 of the built-in backend (attempt 5521, two modules of 35
// minutes, access code 650274) sat through a flow controller over a real
// midterm engine, the real exam store, a scripted lockdown bridge and fake
// time.
class MidtermFlowTest : public ::testing::Test {
public:
    static constexpr Instant kStart{std::chrono::seconds{1791709200}};
    static constexpr std::int64_t kMidterm = 14;
    static constexpr char kCode[] = "650274";
    static constexpr std::chrono::minutes kModuleTime{35};

protected:
    void TearDown() override {
        // Goes from the user to the used: the controller, the engine once its writes are in, the
        // outbox hub, and last the store, which engine and hub refer to. Fake time advances while
        // the hub closes, so that backend calls it may still wait for can be answered.
        flow.reset();
        auto settling = observe(engine->writesSettled());
        runUntil(settling);
        engine.reset();
        auto closing = observe(hub.close());
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(FixtureV1Api::kCallDelay);
        }
        EXPECT_TRUE(qn::test::drainUntil([&] { return closing->isSettled(); }));
        await(store->close());
    }

    EngineDeps deps() {
        // The same fake time serves as clock, wall clock and timers, so one advance moves them
        // together.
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

    void settleStore() {
        // Events drained after one answer may start further store calls, so the query is repeated
        // before the last wait for no unfinished calls.
        for (int round = 0; round < 3; ++round) {
            await(store->countAllUnsent());
            qn::test::drainEvents();
        }
        qn::test::drainUntil([&] { return store->unfinishedCalls() == 0; });
    }

    // The last step is shortened to fit: 300 ms in steps of 120 ms goes 120, 120, 60. step must be
    // positive or the loop would not end. Settling after each step lets store answers arrive
    // before later timers fire.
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

    // Runs a flow action to its end and rethrows its failure.
    template <typename T> void finish(QCoro::Task<T> task) {
        auto running = observe(std::move(task));
        runUntil(running);
        running->outcome().get();
    }

    // From the first prepare through rules, code and pre-check to the
    // running first module.
    void openSitting() {
        finish(flow->prepare());
        flow->proceedFromRules();
        finish(flow->submitCode(kCode));
        finish(flow->lockAndOpen());
        run(1s, 250ms);
        ASSERT_EQ(flow->view(), MidtermView::running);
    }

    int callsOf(const std::string &name) const {
        return static_cast<int>(
            std::count_if(api.calls().begin(), api.calls().end(),
                          [&](const FixtureCall &call) { return call.name == name; }));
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
    // Must stay below the members deps() refers to: members are built in the order written here,
    // and deps() runs during that.
    std::shared_ptr<MidtermEngine> engine =
        std::make_shared<MidtermEngine>(deps(), kMidterm, "Ada");
    std::unique_ptr<MidtermFlowController> flow =
        std::make_unique<MidtermFlowController>(engine, time);
};

} // namespace quorlan::test
