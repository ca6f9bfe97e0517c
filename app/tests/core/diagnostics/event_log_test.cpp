#include "core/diagnostics/event_log.h"
#include "fake_time.h"

#include <gtest/gtest.h>
#include <regex>

using namespace std::chrono_literals;
using quorlan::EventLog;
using quorlan::test::FakeTime;

namespace {

// The log's secret pattern as a regular expression: the hand-written matcher
// must replace exactly what it would.
std::string regexRedact(const std::string &text) {
    static const std::regex pattern(
        R"((eyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]*\.[A-Za-z0-9_\-]*)|(Bearer\s+\S+))");
    return std::regex_replace(text, pattern, "[redacted]");
}

TEST(EventLog, RedactsAccessAndBearerTokensAndNothingElse) {
    const struct {
        std::string message;
        std::string expected;
    } cases[] = {
        {"Authorization: Bearer abc.def-123 sent", "Authorization: [redacted] sent"},
        {"Bearer \t x", "[redacted]"},
        {"bearer abc stays", "bearer abc stays"},
        {"Bearer", "Bearer"},
        {"Bearer   ", "Bearer   "},
        {"GET /media?token=eyJhbGci.eyJzdWIiOjF9.c2ln&x=1", "GET /media?token=[redacted]&x=1"},
        {"eyJa..", "[redacted]"},
        {"eyJ.a.b and eyJabc.def", "eyJ.a.b and eyJabc.def"},
        {"a lone eyJ stays", "a lone eyJ stays"},
        {"eyJa.b.c.d", "[redacted].d"},
        {"two: eyJx.y.z eyJp.q.r", "two: [redacted] [redacted]"},
        {"BearerBearer x", "Bearer[redacted]"},
        {"no secrets here", "no secrets here"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EventLog::redact(c.message), c.expected) << c.message;
        EXPECT_EQ(regexRedact(c.message), c.expected) << "table disagrees: " << c.message;
    }
    // A very long token neither overflows anything nor survives.
    EXPECT_EQ(EventLog::redact("Bearer " + std::string(1'000'000, 'k')), "[redacted]");
}

TEST(EventLog, KeepsTheLastFiftyOldestFirstWithTheirTimes) {
    FakeTime time;
    EventLog log(time);
    for (int i = 1; i <= 51; ++i) {
        log.add("exam", "event " + std::to_string(i));
        time.advance(1ms);
    }
    const auto recent = log.recent();
    ASSERT_EQ(recent.size(), EventLog::kCapacity);
    EXPECT_EQ(recent.front().message, "event 2");
    EXPECT_EQ(recent.front().at, FakeTime::kDefaultWallStart + 1ms);
    EXPECT_EQ(recent.back().message, "event 51");

    log.add("auth", "signed in with Bearer t0k3n");
    EXPECT_EQ(recent.back().message, "event 51") << "a snapshot does not follow the log";
    EXPECT_EQ(log.recent().back().kind, "auth");
    EXPECT_EQ(log.recent().back().message, "signed in with [redacted]");
    EXPECT_EQ(
        log.recent().back().toJson().dump(),
        R"({"at":"2024-01-01T00:00:00.051Z","kind":"auth","message":"signed in with [redacted]"})");
}

} // namespace
