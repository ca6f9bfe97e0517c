/*
 * Checks the report that gathers app, system, session and activity facts into one JSON document
 * for diagnostics. A filled sample is compared entry by entry, and a default-made input shows how
 * absent values are written. The other tests cover the helpers that derive entries from live
 * objects, and the indented text form, which has to cope with broken bytes.
 */
#include "core/auth/auth_session.h"
#include "core/clock/server_clock.h"
#include "core/diagnostics/diagnostics_input.h"
#include "fake_time.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorlan::AuthSession;
using quorlan::DiagnosticsInput;
using quorlan::DiagnosticsSession;
using quorlan::DiagnosticsUpdate;
using quorlan::Instant;
using quorlan::Json;

namespace {

const Instant kNow{std::chrono::seconds{1791709200}}; // 2026-10-11T09:00:00Z

DiagnosticsInput sample() {
    DiagnosticsInput input;
    // The 7 us make this time print six fraction digits, while the whole-second times in the
    // sample print three.
    input.generatedAt = kNow + 7us;
    input.app = {"0.3.2", "release", "linux/0.3.2", "fixtures (in-process)", "0.3.2"};
    input.os = {"linux", "Debian GNU/Linux 12 (kernel 6.1.0)", "en_US", 8, "6.4.2"};
    // "opaque" has no exp claim, so the access token counts as expiring three hours after kNow, at
    // 12:00. The expected next refresh, 11:30, lies half an hour before that.
    input.session = DiagnosticsSession::of(true, AuthSession("opaque", "r", kNow, 42));
    input.home = {kNow, "\"sha256:ab\"", 2, 5, false};
    input.unsent = quorlan::UnsentSummary({{"exam outbox", 1}});
    // A null channel has to come out as "stable" in the expected JSON.
    input.update = {DiagnosticsUpdate::channelOf(nullptr), "idle"};
    input.serverOffsetMs = -1500;
    input.recentEvents = {{kNow, "auth", "signed in"}};
    return input;
}

TEST(DiagnosticsInput, WritesEveryEntryInItsOrder) {
    EXPECT_EQ(sample().toJson(), Json::parse(R"json({
      "schema": 1,
      "generated_at": "2026-10-11T09:00:00.000007Z",
      "app": {"version": "0.3.2", "build": "release", "client_header": "linux/0.3.2",
              "api_origin": "fixtures (in-process)", "native_library": "0.3.2"},
      "os": {"platform": "linux", "version": "Debian GNU/Linux 12 (kernel 6.1.0)",
             "locale": "en_US", "processors": 8, "qt_version": "6.4.2"},
      "session": {"signed_in": true, "user_id": 42,
                  "access_expires_at": "2026-10-11T12:00:00.000Z",
                  "next_refresh_at": "2026-10-11T11:30:00.000Z"},
      "home": {"fetched_at": "2026-10-11T09:00:00.000Z", "etag": "\"sha256:ab\"",
               "midterms": 2, "pastpapers": 5, "online": false},
      "unsent": {"total": 1, "by_source": {"exam outbox": 1}},
      "update": {"channel": "stable", "state": "idle"},
      "clock": {"server_offset_ms": -1500},
      "recent_events": [{"at": "2026-10-11T09:00:00.000Z", "kind": "auth", "message": "signed in"}]
    })json"));
}

TEST(DiagnosticsInput, AbsentValuesAreEmptyTextsOrNullsAndIslandsOnlyWhenGiven) {
    DiagnosticsInput input;
    input.islands = Json{{"hosts", 0}};
    const Json json = input.toJson();
    // Missing times are written as empty texts, but a missing user id is null, so a reader of the
    // report has to expect both forms.
    EXPECT_EQ(json["session"].dump(), R"({"signed_in":false,"user_id":null,)"
                                      R"("access_expires_at":"","next_refresh_at":""})");
    EXPECT_EQ(json["home"]["fetched_at"], "");
    EXPECT_EQ(json["home"]["etag"], nullptr);
    EXPECT_EQ(json["clock"]["server_offset_ms"], nullptr);
    EXPECT_EQ(json["islands"], (Json{{"hosts", 0}}));
    // Collects keys in stored order, so the comparison below also fixes where the optional islands
    // entry goes: after clock and before recent_events.
    auto keys = [](const Json &object) {
        std::vector<std::string> out;
        for (const auto &item : object.items())
            out.push_back(item.key());
        return out;
    };
    EXPECT_EQ(keys(json),
              (std::vector<std::string>{"schema", "generated_at", "app", "os", "session", "home",
                                        "unsent", "update", "clock", "islands", "recent_events"}));
    EXPECT_FALSE(sample().toJson().contains("islands"));
}

TEST(DiagnosticsInput, SignedInNeedsTheSessionAndOffsetsCutTowardZero) {
    // Neither the flag nor a stored session is enough alone; signedIn needs both.
    EXPECT_FALSE(DiagnosticsSession::of(true, std::nullopt).signedIn);
    EXPECT_FALSE(DiagnosticsSession::of(false, AuthSession("a", "r", kNow)).signedIn);

    // Time stands still at kNow, so the offsets below are exact to the microsecond.
    quorlan::test::FakeTime time(kNow);
    quorlan::ServerClock clock(time);
    EXPECT_EQ(DiagnosticsInput::offsetOf(clock), std::nullopt);
    clock.sync(kNow - 1999us);
    // -1999 us is -1.999 ms: cutting toward zero gives -1, where rounding down would give -2.
    EXPECT_EQ(DiagnosticsInput::offsetOf(clock), -1);
    clock.sync(kNow + 2999us);
    // 2999 us is 2.999 ms and gives 2, not the nearest value 3.
    EXPECT_EQ(DiagnosticsInput::offsetOf(clock), 2);
}

TEST(DiagnosticsInput, PrettyTextIndentsByTwoAndSurvivesBrokenText) {
    DiagnosticsInput input = sample();
    // The byte 0xFF cannot occur in UTF-8. It must come out as the replacement character, bytes EF
    // BF BD, with the text around it kept, so that one bad event does not cost the whole report.
    input.recentEvents = {{kNow, "error", "bad byte \xff here"}};
    const std::string text = input.toPrettyJson();
    EXPECT_TRUE(text.starts_with("{\n  \"schema\": 1,\n  \"generated_at\": "));
    EXPECT_NE(text.find("\n    \"version\": \"0.3.2\""), std::string::npos);
    EXPECT_NE(text.find("bad byte \xEF\xBF\xBD here"), std::string::npos);
}

TEST(DiagnosticsOs, DescribesThisLinuxMachine) {
    const auto os = quorlan::DiagnosticsOs::current();
    EXPECT_EQ(os.platform, "linux");
    EXPECT_GT(os.processors, 0);
    EXPECT_FALSE(os.qtVersion.empty());
    // The version must be a bare number such as 6.4.2, with no words around it.
    EXPECT_EQ(os.qtVersion.find(' '), std::string::npos);
}

} // namespace
