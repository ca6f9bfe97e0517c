#include "sitting_rig.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorlan::test {
namespace {

namespace script = sitting_script;

// The application quits in the middle of a module and starts again over the
// same data folder; the backend lives on.
class SittingRestartTest : public ::testing::Test {
protected:
    // 2026-10-11T09:00:00Z, the instant the backend's documents were made at.
    static constexpr Instant kStart{std::chrono::seconds{1791709200}};

    std::unique_ptr<SittingRig> startApp() {
        return std::make_unique<SittingRig>(folder.path(), counted, time);
    }

    // The idempotency keys of the syncs the backend was asked for, from
    // call `from` on.
    std::multiset<std::string> syncKeysFrom(std::size_t from) const {
        std::multiset<std::string> keys;
        for (std::size_t at = from; at < api.calls().size(); ++at) {
            if (api.calls()[at].name == "pastpaperSync")
                keys.insert(api.calls()[at].arguments.at("key").get<std::string>());
        }
        return keys;
    }

    TempFolder folder;
    FakeTime time{kStart};
    FixtureV1Api api{time, time};
    CountingV1Api counted{api};
};

TEST_F(SittingRestartTest, AModuleLeftMidwayWithUnsentWritesReopensAsItWasAndSendsThemOnce) {
    auto app = startApp();
    app->settle(app->engine->open());
    app->settle(app->engine->start());
    ASSERT_TRUE(app->runUntil(
        [&] {
            const auto &attempt = app->engine->serverAttempt();
            return attempt && attempt->state == AttemptState::module1Active;
        },
        5s));
    const std::int64_t attemptId = app->engine->attemptId();

    // The connection drops as the student works: the sync fails and waits
    // for its retry, and the application quits before it is due.
    const std::size_t callsBefore = api.calls().size();
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    app->engine->setAnswer(script::kChoice, "B");
    app->engine->setAnswer(script::kTyped, "12");
    app->engine->toggleFlag(script::kFlagged);
    ASSERT_TRUE(app->runUntil(
        [&] { return !syncKeysFrom(callsBefore).empty() && counted.inFlight() == 0; }, 30s));
    const auto remaining = app->engine->remainingTime().value();
    ASSERT_GT(app->unsentSyncs(), 0);
    std::set<std::string> owed;
    for (const OutboxItem &item : await(app->store->unsentItems(attemptId)))
        owed.insert(item.idemKey);
    app->close();

    const std::size_t callsAtRestart = api.calls().size();
    app = startApp();
    app->settle(app->engine->open());
    EXPECT_EQ(app->engine->attemptId(), attemptId);
    EXPECT_EQ(app->engine->phase(), ExamPhase::running);
    EXPECT_EQ(app->engine->currentModuleId(), script::kModule);
    EXPECT_EQ(app->engine->answerFor(script::kChoice), "B");
    EXPECT_EQ(app->engine->answerFor(script::kTyped), "12");
    EXPECT_TRUE(app->engine->isFlagged(script::kFlagged));
    EXPECT_FALSE(app->engine->isFlagged(script::kChoice));
    // Only the opening's round trip has passed since the quit.
    const auto reopened = app->engine->remainingTime().value();
    EXPECT_LE(reopened, remaining);
    EXPECT_GE(reopened, remaining - 1s);

    // The rows owed from before the quit go out, each exactly once.
    ASSERT_TRUE(app->runUntil([&] { return app->unsentSyncs() == 0; }, 60s, 100ms));
    app->runFor(30s);
    const std::multiset<std::string> sent = syncKeysFrom(callsAtRestart);
    for (const std::string &key : owed)
        EXPECT_EQ(sent.count(key), 1u) << key;
    EXPECT_EQ(await(app->store->countUnsent(attemptId, OutboxLane::exam)), 0);
}

} // namespace
} // namespace quorlan::test
