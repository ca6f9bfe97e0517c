/*
 * Checks the JSON exchanged while a student sits an exam: requests are written and compared with
 * exact text, and outcomes are read from sample replies and written back. The outcome tests build
 * their documents around one shared attempt object, which withAttempt() places between a head and
 * a tail. Bad input is checked by the complete error message, path included, so a change in
 * wording or in the order of written keys breaks these tests. The tests share constants but no
 * mutable state.
 */
#include "core/models/exam_outcomes.h"
#include "core/models/exam_writes.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using test::expectRoundTrip;
using test::read;
using test::readError;

// An attempt in its second module. Its times agree: 09:40 to 10:15 is 35 minutes, or 2100000 ms,
// the value of both duration_ms and remaining_ms.
constexpr const char *kAttempt = R"({"id": 5521, "kind": "midterm", "ref_id": 77,
  "state": "MODULE_2_ACTIVE", "version": 6, "module": {"id": 302, "order": 2, "duration_ms": 2100000},
  "module_ids": [301, 302],
  "timing": {"server_now": "2026-10-11T09:40:00.000Z", "deadline_at": "2026-10-11T10:15:00.000Z",
             "remaining_ms": 2100000, "paused": false},
  "results_ready": false, "score": null,
  "midterm": {"offscreen_violations": 0, "offscreen_limit": 3, "offscreen_grace_seconds": 5,
              "terminated_reason": null, "desktop_required": true, "late_grace_seconds": 30}})";

// Adds the closing brace of the outer object itself. So head must open the object and end with a
// comma after its last key, while tail, when given, must begin with a comma and leave the object
// open.
std::string withAttempt(const std::string &head, const std::string &tail = "") {
    return head + R"("attempt": )" + kAttempt + tail + "}";
}

TEST(SyncRequest, RoundTripsAndKeepsAnswerOrder) {
    const auto sync = expectRoundTrip<SyncRequest>(
        R"({"module_id": 301, "seq": 14, "answers": {"1002": "7.5", "1001": "B"}, "flagged": [1002]})");
    EXPECT_EQ(sync.answers.at(1001), "B");
    // 1002 comes first in the input and must come first in the output; a map sorted by key would
    // give 1001,1002.
    EXPECT_EQ(test::keysOf(sync.toJson()["answers"]), "1002,1001");
    // With no answers and no flags, both keys are still written, as an empty object and an empty
    // list.
    const SyncRequest empty{.moduleId = 301, .seq = 1};
    EXPECT_EQ(empty.toJson().dump(), R"({"module_id":301,"seq":1,"answers":{},"flagged":[]})");
    const Json written = empty.toJson();
    EXPECT_EQ(SyncRequest::fromJson(JsonReader::of(written)), empty);
}

TEST(SyncRequest, StoredPayloadFailures) {
    EXPECT_EQ(readError<SyncRequest>(
                  R"({"module_id": 1, "seq": 1, "answers": {"abc": "A"}, "flagged": []})"),
              "Expected an integer key at $.answers.abc");
    // The path names a bad answer by its key, and a bad flag, as below, by its index counted from
    // zero.
    EXPECT_EQ(
        readError<SyncRequest>(R"({"module_id": 1, "seq": 1, "answers": {"7": 1}, "flagged": []})"),
        "Expected a string at $.answers.7, got int");
    EXPECT_EQ(
        readError<SyncRequest>(R"({"module_id": 1, "seq": 1, "answers": {}, "flagged": [true]})"),
        "Expected an integer at $.flagged[0], got bool");
}

TEST(OpenRequests, WrittenShapes) {
    const PastpaperOpenRequest open{.have = {{301, "sha256:aa"}, {302, "sha256:bb"}}};
    EXPECT_EQ(open.toJson().dump(),
              R"({"start":false,"have":{"301":"sha256:aa","302":"sha256:bb"}})");
    // The request above writes start even at false; this one has no such key, but still writes its
    // empty map.
    EXPECT_EQ(MidtermOpenRequest{}.toJson().dump(), R"({"have":{}})");
}

TEST(OffscreenRequest, WritesUtcMilliseconds) {
    // 11:40:05 at +02:00 is 09:40:05 in UTC, and digits past the millisecond are cut, so .123456
    // becomes .123.
    const OffscreenRequest strike{.eventId = "off-1",
                                  .occurredAt = *parseTimestamp("2026-10-11T11:40:05.123456+02:00"),
                                  .awayMs = 2400};
    EXPECT_EQ(strike.toJson().dump(),
              R"({"event_id":"off-1","occurred_at":"2026-10-11T09:40:05.123Z","away_ms":2400})");
    expectRoundTrip<OffscreenRequest>(
        R"({"event_id": "off-1", "occurred_at": "2026-10-11T09:40:05.123Z", "away_ms": 2400})");
}

TEST(Outcomes, WriteAndOffscreenOutcomesRoundTrip) {
    const auto write = expectRoundTrip<WriteOutcome>(
        withAttempt(R"({"schema": 1, "applied": false, "reason": "module_not_active", )"));
    EXPECT_EQ(write.reason, "module_not_active");
    const auto offscreen = expectRoundTrip<OffscreenOutcome>(withAttempt(
        R"({"schema": 1, "violations": 2, "limit": 3, "grace_seconds": 5, "terminated": false, )"));
    EXPECT_EQ(offscreen.violations, 2);
}

TEST(Outcomes, SubmitOutcomeFullAndMinimal) {
    const auto full = expectRoundTrip<SubmitOutcome>(withAttempt(
        R"({"schema": 1, "applied": true, "reason": null, "transitioned_to": "MODULE_2_ACTIVE", )",
        R"(, "next_module": {"id": 302, "order": 2, "time_limit_minutes": 35, "question_count": 22,
            "content_hash": "sha256:ab", "unchanged": true, "deferred": false, "questions": null},
          "media": [], "result": {"poll_after_ms": 2000})"));
    EXPECT_EQ(full.transitionedTo, AttemptState::module2Active);
    EXPECT_EQ(full.result->pollAfterMs, 2000);

    // reason, transitioned_to, next_module and result may be missing from a reply; media must be
    // there, even if empty.
    const auto minimal =
        read<SubmitOutcome>(withAttempt(R"({"schema": 1, "applied": true, )", R"(, "media": [])"));
    EXPECT_FALSE(minimal.transitionedTo);
    EXPECT_FALSE(minimal.nextModule);
    EXPECT_FALSE(minimal.result);
    // Keys that were missing on reading are still written, so a written outcome has the same eight
    // keys in the same order.
    EXPECT_EQ(test::keysOf(minimal.toJson()),
              "schema,applied,reason,transitioned_to,attempt,next_module,media,result");

    EXPECT_EQ(
        readError<SubmitOutcome>(withAttempt(
            R"({"schema": 1, "applied": true, "transitioned_to": "DONE", )", R"(, "media": [])")),
        R"(Unknown value "DONE" at $.transitioned_to (expected one of NOT_STARTED, )"
        R"(MODULE_1_ACTIVE, MODULE_1_SUBMITTED, MODULE_2_ACTIVE, MODULE_2_SUBMITTED, )"
        R"(SCORING, COMPLETED, ABANDONED))");
    // With no tail the object closes right after the attempt, which leaves media out.
    EXPECT_EQ(readError<SubmitOutcome>(withAttempt(R"({"schema": 1, "applied": true, )")),
              "Missing required key $.media");
}

constexpr const char *kRules = R"({"title": "Autumn Midterm", "subject": "MATH",
  "question_count": 44, "module_count": 2, "durations_min": [35, 35], "calculator": "graphing",
  "offscreen_limit": 3, "offscreen_grace_seconds": 5, "late_grace_seconds": 30,
  "scoring_scale": "SCALE_800", "pass_mark": 500, "is_retake": true})";

TEST(MidtermPrepare, ResponseRoundTrips) {
    // The std::string is needed because two character pointers cannot be joined with +. kRules is
    // a complete object, so withAttempt() still has just the outer brace to add.
    const auto prepare = expectRoundTrip<MidtermPrepareResponse>(withAttempt(
        R"({"schema": 1, )",
        std::string(R"(, "requires_code": true, "code_verified": false, "rules": )") + kRules));
    EXPECT_TRUE(prepare.rules.isRetake);
    EXPECT_EQ(prepare.rules.calculator, CalculatorMode::graphing);
}

TEST(MidtermPrepare, RulesDefaults) {
    const auto rules = read<MidtermRules>(R"({"title": "T", "subject": "MATH", "question_count": 1,
        "module_count": 1, "durations_min": [30], "offscreen_limit": 3,
        "offscreen_grace_seconds": 5, "late_grace_seconds": 30, "is_retake": null})");
    EXPECT_FALSE(rules.isRetake);
    EXPECT_FALSE(rules.calculator);
    // A null is_retake is written as false, so the new JSON differs from the text first read; the
    // records are compared instead.
    const Json written = rules.toJson();
    EXPECT_EQ(written["is_retake"], false);
    EXPECT_TRUE(written["calculator"].is_null());
    EXPECT_EQ(MidtermRules::fromJson(JsonReader::of(written)), rules);
    // The offscreen and late grace keys are left out here too, so the expected message also
    // requires that none of them is reported before the calculator.
    EXPECT_EQ(readError<MidtermRules>(R"({"title": "T", "subject": "MATH", "question_count": 1,
        "module_count": 1, "durations_min": [30], "calculator": "basic"})"),
              R"(Unknown value "basic" at $.calculator (expected one of graphing, scientific))");
}

} // namespace
} // namespace quorlan
