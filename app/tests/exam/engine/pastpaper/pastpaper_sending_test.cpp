/*
 * Checks how lost and refused sends reach the student as problems, notices or the offline state.
 * The tests queue failures in the backend just before the call meant to meet them, then let fake
 * time run the retries and look at what the engine reports. A failure queued too early would be
 * used up by another call, so the order matters.
 */
#include "pastpaper_test_fixture.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace quorlan::test {
namespace {

ApiError refusal(std::int64_t status, bool withAttempt = false) {
    ApiErrorBody body;
    body.detail = "refused";
    // The attempt in the body is the one under test, already in its first module; with it the
    // refusal is expected to raise no problem.
    if (withAttempt) {
        AttemptLite running;
        running.id = 9123;
        running.refId = 52;
        running.state = AttemptState::module1Active;
        running.version = 2;
        body.attempt = running;
    }
    return ApiError(status, body);
}

struct FailureRow {
    const char *name;
    int times;
    std::int64_t status;
    bool withAttempt;
    std::optional<EngineProblemKind> problem;
    bool retryable;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the row's namespace;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const FailureRow &row, std::ostream *out) {
    *out << row.name;
}

class PastpaperSendFailureTest : public PastpaperTest,
                                 public ::testing::WithParamInterface<FailureRow> {};

// What the student is told when the start cannot be sent; the sitting goes on.
TEST_P(PastpaperSendFailureTest, RaisesTheProblemOfItsFailure) {
    const FailureRow &row = GetParam();
    openEngine();
    for (int times = 0; times < row.times; ++times)
        api.queueFailure(refusal(row.status, row.withAttempt));
    settle(engine->start());
    // Long enough for six 500s and the backoff between them: steps of 1, 2, 4, 8 and 16 s come to
    // 31 s before the spread.
    runFor(90s, 500ms);
    const auto &problem = engine->problem().value();
    // Asserted, not just expected: the block below dereferences row.problem and relies on both
    // being set together.
    ASSERT_EQ(problem.has_value(), row.problem.has_value());
    if (problem) {
        EXPECT_EQ(problem->kind, *row.problem);
        EXPECT_EQ(problem->retryable, row.retryable);
        EXPECT_TRUE(problem->detail.has_value());
    }
    EXPECT_EQ(engine->phase(), ExamPhase::running);
}

// Six 500s reach the limit at which a practice attempt's item is parked. The row names become part
// of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Failures, PastpaperSendFailureTest,
    ::testing::Values(
        FailureRow{"gone", 1, 404, false, EngineProblemKind::notAvailable, false},
        FailureRow{"refusedForGood", 1, 422, false, EngineProblemKind::sendRefused, false},
        FailureRow{"refusedWithTheServersAttempt", 1, 409, true, std::nullopt, false},
        FailureRow{"serverErrors", 6, 500, false, EngineProblemKind::sendStuck, true}),
    [](const ::testing::TestParamInfo<FailureRow> &info) { return std::string(info.param.name); });

TEST_F(PastpaperTest, AHandInTheServerIgnoresForItsOwnModuleIsRefused) {
    // The start is refused, so the server never reaches the first module.
    openEngine();
    api.queueFailure(refusal(422));
    settle(engine->start());
    settle(engine->submit());
    // The refused start can raise a problem of the same kind, so the wait looks for the hand-in's
    // own detail.
    ASSERT_TRUE(runUntil(
        [&] {
            const auto &problem = engine->problem().value();
            return problem && problem->detail && problem->detail->starts_with("submit ");
        },
        5s));
    const EngineProblem &problem = *engine->problem().value();
    EXPECT_EQ(problem.kind, EngineProblemKind::sendRefused);
    EXPECT_EQ(problem.message, "Quorlan couldn't hand in this module on the server. Your "
                               "answers are saved on this computer.");
    EXPECT_FALSE(problem.retryable);
    EXPECT_EQ(problem.detail, "submit submit.9123.301 ignored: server on module 301 (NOT_STARTED)");
}

TEST_F(PastpaperTest, TheHeartbeatProbesOnlyWhileOffline) {
    startFirstModule();
    const int synced = calls("pastpaperSync");
    runFor(50s);
    EXPECT_EQ(calls("pastpaperSync"), synced); // online, nothing changed

    // A pause without a connection leaves the engine offline with nothing owed.
    api.queueFailure(NetworkError(NetworkError::kNoConnection));
    EXPECT_FALSE(settle(engine->pause()));
    ASSERT_FALSE(engine->isOnline());
    // The one queued failure went to the pause, so this probe gets through and brings the engine
    // back online.
    ASSERT_TRUE(runUntil([&] { return calls("pastpaperSync") == synced + 1; }, 16s));
    ASSERT_TRUE(runUntil([&] { return engine->isOnline(); }, 1s));
}

TEST_F(PastpaperTest, TheLastModuleHandedInOfflineSaysSoOnce) {
    startFirstModule();
    settle(engine->submit());
    // The first hand-in must be through by now, or it could take some of the failures queued
    // below.
    ASSERT_TRUE(runUntil([&] { return serverState() == AttemptState::module2Active; }, 5s));
    std::vector<ExamNoticeKind> notices;
    QObject::connect(engine.get(), &ExamSession::noticed,
                     [&](const ExamNotice &notice) { notices.push_back(notice.kind); });
    for (int lost = 0; lost < 3; ++lost)
        api.queueFailure(NetworkError(NetworkError::kNoConnection));
    settle(engine->submit());
    ASSERT_TRUE(runUntil([&] { return engine->phase() == ExamPhase::done; }, 30s));
    // Three lost tries, one notice: retrying the same hand-in must not repeat it.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), ExamNoticeKind::savedOffline), 1);
}

} // namespace
} // namespace quorlan::test
