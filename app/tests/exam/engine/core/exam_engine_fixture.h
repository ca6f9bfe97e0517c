#pragma once

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "counting_v1_api.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_store.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "store_test_support.h"
#include "test_engine.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <qn/toolkit/binary_messenger.h>
#include <string>
#include <vector>

namespace quorlan::test {

// An engine running module 11 of attempt 7 over a real exam store, on fake
// time; counts the engine's notifications and problems.
class ExamEngineTest : public ::testing::Test {
public:
    static constexpr std::int64_t kAttempt = 7;
    static constexpr std::int64_t kModule = 11;
    static constexpr std::int64_t kChoice = 101; // options A to D
    static constexpr std::int64_t kTyped = 102;  // a math input
    static constexpr std::int64_t kLast = 103;   // options A and B

protected:
    static Question choiceQuestion(std::int64_t id, std::int64_t order,
                                   std::vector<std::string> keys) {
        Question question;
        question.id = id;
        question.order = order;
        question.questionType = "MATH";
        OrderedMap<std::string, QuestionOption> options;
        for (const auto &key : keys)
            options.insertOrAssign(key, QuestionOption{});
        question.options = std::move(options);
        return question;
    }

    static Question typedQuestion(std::int64_t id, std::int64_t order) {
        Question question;
        question.id = id;
        question.order = order;
        question.questionType = "MATH";
        question.isMathInput = true;
        return question;
    }

    void SetUp() override {
        engine->runModule(kAttempt, kModule,
                          {choiceQuestion(kChoice, 1, {"A", "B", "C", "D"}),
                           typedQuestion(kTyped, 2), choiceQuestion(kLast, 3, {"A", "B"})});
        // The module's first checkpoint is written before the test begins.
        await(engine->writesSettled());
        QObject::connect(engine.get(), &ExamSession::changed, [this] { ++changes; });
        QObject::connect(&engine->problem(), &ValueNotifierBase::changed, [this] { ++problems; });
        QObject::connect(engine.get(), &ExamSession::noticed,
                         [this](const ExamNotice &notice) { notices.push_back(notice.kind); });
    }

    void TearDown() override {
        engine->dispose();
        await(engine->writesSettled());
        engine.reset();
        // A send in flight ends on the backend's fake time.
        auto closing = observe(hub.close());
        for (int round = 0; round < 100 && !closing->isSettled(); ++round) {
            qn::test::drainEvents();
            time.advance(FixtureV1Api::kCallDelay);
        }
        EXPECT_TRUE(closing->isSettled());
        await(store->close());
    }

    EngineDeps deps() {
        return EngineDeps{.api = api,
                          .store = *store,
                          .native = bridge,
                          .clock = time,
                          .wallClock = time,
                          .timers = time,
                          .outboxHub = hub,
                          .powerEvents = powerEvents};
    }

    std::vector<JournalEntry> journal() {
        await(engine->writesSettled());
        return await(store->journalSince(kAttempt, kModule, 0));
    }

    // Lets the store, the write queue and the sender answer, and moves fake
    // time in `step`s until `done` holds or `span` has passed.
    bool runUntil(const std::function<bool()> &done, std::chrono::milliseconds span,
                  std::chrono::milliseconds step = std::chrono::milliseconds{10}) {
        for (std::chrono::milliseconds passed{};; passed += step) {
            qn::test::drainUntil([&] { return done() || quiet(); });
            if (done())
                return true;
            if (passed >= span)
                return false;
            time.advance(step);
        }
    }

    // Nothing runs but what waits on the backend or a timer, which only
    // fake time moves: every running lane waits for the backend, and the
    // write queue is empty unless a lane is running (a write may wait for it).
    bool quiet() const {
        // A store call still on its worker is work that fake time must not
        // overtake.
        if (store && store->unfinishedCalls() > 0)
            return false;
        int running = 0;
        if (const auto &sender = engine->sender()) {
            for (const OutboxLane lane : {OutboxLane::exam, OutboxLane::low, OutboxLane::urgent})
                running += sender->laneBusy(lane) ? 1 : 0;
        }
        return running <= counted.inFlight() && (engine->pendingWrites() == 0 || running > 0);
    }

    // The attempt's rows still to be sent, oldest first.
    std::vector<OutboxItem> unsent() {
        await(engine->writesSettled());
        return await(store->unsentItems(kAttempt));
    }

    std::vector<JournalOp> journalOps() {
        std::vector<JournalOp> ops;
        for (const auto &entry : journal())
            ops.push_back(entry.op);
        return ops;
    }

    TempFolder folder;
    FakeSealingBridge bridge;
    FakeTime time;
    FixtureV1Api api{time, time};
    std::unique_ptr<ExamStore> store = ExamStore::open(folder.path(), bridge, 42);
    CountingV1Api counted{api}; // what the outbox talks to
    OutboxHub hub{counted, OutboxClocks{time, time, time}, *store};
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    std::unique_ptr<TestEngine> engine =
        std::make_unique<TestEngine>(deps(), ExamKind::pastpaper, "Ada");
    int changes = 0;
    int problems = 0;
    std::vector<ExamNoticeKind> notices;
};

} // namespace quorlan::test
