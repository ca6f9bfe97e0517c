#pragma once

#include "channels/power_events.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "exam/engine/outbox/outbox_hub.h"
#include "exam/engine/store/exam_store.h"
#include "fake_sealing_bridge.h"
#include "fake_time.h"
#include "observe.h"
#include "store_test_support.h"
#include "test_engine.h"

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
    OutboxHub hub{api, OutboxClocks{time, time, time}, *store};
    qn::MessengerLink link;
    PowerEvents powerEvents{link.app()};
    std::unique_ptr<TestEngine> engine =
        std::make_unique<TestEngine>(deps(), ExamKind::pastpaper, "Ada");
    int changes = 0;
    int problems = 0;
};

} // namespace quorlan::test
