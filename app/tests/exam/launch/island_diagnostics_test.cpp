// The run's island diagnostics: what recording does and the report's
// section, with the runtime version answering, failing, missing or late.
#include "core/async/completion.h"
#include "exam/launch/island_diagnostics.h"
#include "fake_time.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;
using Query = IslandDiagnostics::RuntimeVersionQuery;

// The task never suspends, so the version is there as soon as the query is called.
Query answering(std::optional<QString> version) {
    return [version]() -> QCoro::Task<std::optional<QString>> { co_return version; };
}

Query failing() {
    return []() -> QCoro::Task<std::optional<QString>> {
        throw std::runtime_error("no runtime key");
        // Never reached, but it makes the lambda a coroutine: the error then arrives through the
        // task, as it would from a query that fails while running.
        co_return std::nullopt;
    };
}

// Answers only when the test settles `answer`.
Query waitingFor(std::shared_ptr<Completion<std::optional<QString>>> answer) {
    // The captured share keeps the completion alive for the query as well as for the test that
    // settles it.
    return [answer]() -> QCoro::Task<std::optional<QString>> {
        co_await *answer;
        co_return answer->outcome().get();
    };
}

// One case of the version report: the query to use, how far the clock moves after the report was
// asked for, and the text expected in it.
struct VersionRow {
    const char *label;
    Query query;
    std::chrono::milliseconds wait;
    std::string runtime;
};

TEST(IslandDiagnosticsTest, ReportsTheRuntimeVersionOrUnavailable) {
    auto late = std::make_shared<Completion<std::optional<QString>>>();
    auto inTime = std::make_shared<Completion<std::optional<QString>>>();
    test::FakeTime time;
    // Settles the in-time answer just before the limit.
    TimerHandle answerSoon = time.schedule(1999ms, [inTime] {
        Outcome<std::optional<QString>> outcome;
        outcome.setValue(QStringLiteral("120.0.2210.91"));
        inTime->settle(std::move(outcome));
    });
    const std::vector<VersionRow> rows = {
        {"answers at once", answering(QStringLiteral("120.0.2210.91")), 0ms, "120.0.2210.91"},
        {"answers just in time", waitingFor(inTime), 2s, "120.0.2210.91"},
        {"knows no version", answering(std::nullopt), 0ms, "unavailable"},
        {"fails", failing(), 0ms, "unavailable"},
        {"no query given", Query{}, 0ms, "unavailable"},
        {"takes longer than 2 s", waitingFor(late), 2s, "unavailable"},
    };
    for (const VersionRow &row : rows) {
        SCOPED_TRACE(row.label);
        IslandDiagnostics diagnostics(row.query, time, time);
        auto map = test::observe(diagnostics.toMap());
        // Rows with a wait of 0 ms must finish without any time passing; the late one must finish
        // exactly when the 2 s are over.
        time.advance(row.wait);
        ASSERT_TRUE(map->isSettled());
        EXPECT_EQ(map->outcome().get()["webview2_runtime"], row.runtime);
    }
    // Lets the late query end, so nothing waits on past the test.
    Outcome<std::optional<QString>> answer;
    answer.setValue(std::nullopt);
    late->settle(std::move(answer));
}

TEST(IslandDiagnosticsTest, EmptyReportHasNullProblemAndZeroCountsInItsOrder) {
    test::FakeTime time;
    IslandDiagnostics diagnostics(answering(QStringLiteral("120.0")), time, time);
    auto map = test::observe(diagnostics.toMap());
    ASSERT_TRUE(map->isSettled());
    const Json expected = Json::parse(R"({"webview2_runtime":"120.0","last_problem":null,)"
                                      R"("last_problem_at":null,"crashes":0,"unavailable":0})");
    // Comparing the dumped text is stricter than comparing values: the two nulls and the two zeros
    // have to be written out as expected, not left out.
    EXPECT_EQ(map->outcome().get().dump(), expected.dump());
}

TEST(IslandDiagnosticsTest, RecordsTheLastProblemWithItsTimeInUtc) {
    test::FakeTime time;
    // An empty query is allowed and makes the runtime version "unavailable" in the report.
    IslandDiagnostics diagnostics({}, time, time);
    diagnostics.recordProblem(QStringLiteral("content island crashed: gone"));
    diagnostics.countCrash();
    // The two advances add up to 90.25 s. The expected stamp ends in 00:01:30.250Z, so the fake
    // wall clock starts at midnight UTC and the milliseconds are kept.
    time.advance(90s);
    time.advance(250ms);
    diagnostics.recordProblem(QStringLiteral("the content island stayed crashed"));
    diagnostics.countUnavailable();
    diagnostics.countCrash();
    // No time has passed since the second problem was recorded, so its time equals the present.
    // The crash counted after it changes the count to 2 but neither the problem nor its time.
    EXPECT_EQ(diagnostics.lastProblemAt(), time.wallNow());

    auto map = test::observe(diagnostics.toMap());
    ASSERT_TRUE(map->isSettled());
    const Json expected =
        Json::parse(R"({"webview2_runtime":"unavailable",)"
                    R"("last_problem":"the content island stayed crashed",)"
                    R"("last_problem_at":"2024-01-01T00:01:30.250Z","crashes":2,"unavailable":1})");
    EXPECT_EQ(map->outcome().get().dump(), expected.dump());
}

TEST(IslandDiagnosticsTest, ReportFinishesWhenTheDiagnosticsGoWhileWaiting) {
    test::FakeTime time;
    auto never = std::make_shared<Completion<std::optional<QString>>>();
    auto diagnostics = std::make_unique<IslandDiagnostics>(waitingFor(never), time, time);
    diagnostics->countCrash();
    auto map = test::observe(diagnostics->toMap());
    // The report is still waiting for the version when its source is destroyed. It must end at the
    // 2 s limit regardless, and still carry the one crash counted before.
    diagnostics.reset();
    time.advance(2s);
    ASSERT_TRUE(map->isSettled());
    EXPECT_EQ(map->outcome().get()["crashes"], 1);
    EXPECT_EQ(map->outcome().get()["webview2_runtime"], "unavailable");
    Outcome<std::optional<QString>> answer;
    answer.setValue(QStringLiteral("too late"));
    never->settle(std::move(answer));
}

} // namespace
} // namespace quorlan::sitting
