#include "core/diagnostics/event_log.h"
#include "fake_time.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorlan::EventLog;
using quorlan::test::FakeTime;

namespace {

TEST(EventLog, RedactsEverySecretAndNothingElse) {
    const struct {
        std::string message;
        std::string expected;
    } cases[] = {
        // Bearer tokens, the scheme in any case.
        {"Authorization: Bearer abc.def-123 sent", "Authorization: [redacted] sent"},
        {"Bearer \t x", "[redacted]"},
        {"bearer abc", "[redacted]"},
        {"BEARER abc and bEaReR def", "[redacted] and [redacted]"},
        {R"({"header":"bearer abc"})", R"({"header":"[redacted]"})"},
        {"Bearer", "Bearer"},
        {"Bearer   ", "Bearer   "},
        {"BearerBearer x", "Bearer[redacted]"},
        // Basic credentials; a word after "basic" stays.
        {"Authorization: Basic dXNlcjpwYXNz", "Authorization: [redacted]"},
        {"authorization: basic YWxpY2U6c2VjcmV0MTIz!", "authorization: [redacted]!"},
        {"BASIC QWxhZGRpbjpvcGVuIHNlc2FtZQ== end", "[redacted] end"},
        {"basic mode and basic calculator", "basic mode and basic calculator"},
        // JWTs.
        {"GET /media?sig=eyJhbGci.eyJzdWIiOjF9.c2ln&x=1", "GET /media?sig=[redacted]&x=1"},
        {"eyJa..", "[redacted]"},
        {"eyJ.a.b and eyJabc.def", "eyJ.a.b and eyJabc.def"},
        {"a lone eyJ stays", "a lone eyJ stays"},
        {"eyJa.b.c.d", "[redacted].d"},
        {"two: eyJx.y.z eyJp.q.r", "two: [redacted] [redacted]"},
        // Refresh and access tokens by name: JSON members, parameters, labels.
        {R"({"refresh_token":"r-123","expires_in":3600})",
         R"({"refresh_token":"[redacted]","expires_in":3600})"},
        {R"({"refreshToken" : "a\"b", "user":"ana"})",
         R"({"refreshToken" : "[redacted]", "user":"ana"})"},
        {"grant_type=refresh_token&refresh_token=r-123&client_id=app",
         "grant_type=refresh_token&refresh_token=[redacted]&client_id=app"},
        {"POST /token?access_token=abc", "POST /token?access_token=[redacted]"},
        {"refresh token: r-123, retrying", "refresh token: [redacted], retrying"},
        {"Refresh-Token: r-123", "Refresh-Token: [redacted]"},
        {"token: Bearer abc", "token: [redacted]"},
        // Passwords, access codes, PKCE verifiers, secrets.
        {R"({"password":"hunter2","email":"a@b.c"})",
         R"({"password":"[redacted]","email":"a@b.c"})"},
        {"password=hunter2; next", "password=[redacted]; next"},
        {"newPassword: 'x y' kept", "newPassword: '[redacted]' kept"},
        {R"({"accessCode": 123456})", R"({"accessCode": [redacted]})"},
        {"quorlan:midterm/join?code=123456&x=1", "quorlan:midterm/join?code=[redacted]&x=1"},
        {"code_verifier=dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk", "code_verifier=[redacted]"},
        {R"({"client_secret":"s","codeVerifier":"v"})",
         R"({"client_secret":"[redacted]","codeVerifier":"[redacted]"})"},
        {R"({"api_key":"k"} {"unterminated_token":"abc)",
         R"({"api_key":"[redacted]"} {"unterminated_token":"[redacted]")"},
        // Names that only look like secrets stay, as do their values.
        {R"({"code":"not_found","message":"no such paper"})",
         R"({"code":"not_found","message":"no such paper"})"},
        {R"({"token_type":"Bearer","tokens":2})", R"({"token_type":"Bearer","tokens":2})"},
        {"tokenizer=fast passwords: none", "tokenizer=fast passwords: none"},
        {"the password was wrong", "the password was wrong"},
        {"password=", "password="},
        {"no secrets here", "no secrets here"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EventLog::redact(c.message), c.expected) << c.message;
    // A very long token neither overflows anything nor survives.
    EXPECT_EQ(EventLog::redact("Bearer " + std::string(1'000'000, 'k')), "[redacted]");
    EXPECT_EQ(EventLog::redact("password=" + std::string(1'000'000, 'k')), "password=[redacted]");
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
