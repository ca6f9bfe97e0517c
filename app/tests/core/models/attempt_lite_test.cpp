/*
 * Pins the JSON form of an attempt and of the envelope around it, in both directions. Sample
 * documents are parsed into AttemptLite, checked field by field and written back with toJson.
 * Damaged copies must fail with an exact message that gives the path from the root, so these tests
 * also fix the wording of errors and the order in which some fields are read.
 */
#include "core/models/attempt_lite.h"
#include "model_test_support.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorlan {
namespace {

using test::expectRoundTrip;
using test::read;
using test::readError;

// Other tests parse this text and alter their own copy. Its times agree with each other: 1920000
// ms is 32 minutes, the span from server_now at 09:00 to deadline_at at 09:32.
constexpr const char *kMidtermAttempt = R"({
  "id": 5521,
  "kind": "midterm",
  "ref_id": 77,
  "state": "MODULE_1_ACTIVE",
  "version": 4,
  "module": {"id": 301, "order": 1, "duration_ms": 1920000},
  "module_ids": [301, 302],
  "timing": {
    "server_now": "2026-10-11T09:00:00.000Z",
    "deadline_at": "2026-10-11T09:32:00.000Z",
    "remaining_ms": 1920000,
    "paused": false
  },
  "results_ready": false,
  "score": null,
  "midterm": {
    "offscreen_violations": 1,
    "offscreen_limit": 3,
    "offscreen_grace_seconds": 5,
    "terminated_reason": null,
    "desktop_required": true,
    "late_grace_seconds": 30
  }
})";

TEST(AttemptLite, MidtermAttemptRoundTrips) {
    const auto attempt = expectRoundTrip<AttemptLite>(kMidtermAttempt);
    EXPECT_EQ(attempt.kind, AttemptKind::midterm);
    EXPECT_EQ(attempt.state, AttemptState::module1Active);
    ASSERT_TRUE(attempt.module);
    EXPECT_EQ(attempt.module->durationMs, 1920000);
    EXPECT_EQ(attempt.moduleIds, (std::vector<std::int64_t>{301, 302}));
    ASSERT_TRUE(attempt.midterm);
    EXPECT_TRUE(attempt.midterm->desktopRequired);
    EXPECT_FALSE(attempt.midterm->terminatedReason);
}

TEST(AttemptLite, FinishedPracticeAttemptRoundTrips) {
    const auto attempt = expectRoundTrip<AttemptLite>(R"({
      "id": 9124, "kind": "pastpaper", "ref_id": 12, "state": "COMPLETED", "version": 9,
      "module": null, "module_ids": [11, 12],
      "timing": {"server_now": "2026-10-11T10:15:00.000Z", "deadline_at": null,
                 "remaining_ms": null, "paused": false},
      "results_ready": true, "score": 1350, "midterm": null})");
    EXPECT_EQ(attempt.score, 1350);
    EXPECT_FALSE(attempt.timing.deadlineAt);
}

// module, score, midterm and timing.deadline_at are absent from the input, and server_now has no
// fraction. Reading accepts all of that, but writing puts every top-level key back in a fixed
// order, with null for what was missing.
TEST(AttemptLite, MissingOptionalKeysComeBackAsNull) {
    const auto attempt = read<AttemptLite>(R"({
      "id": 1, "kind": "pastpaper", "ref_id": 2, "state": "NOT_STARTED", "version": 0,
      "module_ids": [], "timing": {"server_now": "2026-10-11T09:00:00Z", "paused": true,
      "remaining_ms": 3840000}, "results_ready": false})");
    const Json written = attempt.toJson();
    EXPECT_EQ(test::keysOf(written),
              "id,kind,ref_id,state,version,module,module_ids,timing,results_ready,score,midterm");
    EXPECT_TRUE(written["module"].is_null());
    EXPECT_TRUE(written["timing"]["deadline_at"].is_null());
    EXPECT_EQ(written["timing"]["remaining_ms"], 3840000);
}

// In memory the instant keeps its microseconds; only writing cuts them off. 09:00:00.123456 is
// written as .123, so the value read back is 456 microseconds earlier and differs from the first,
// while a second write gives the same text again.
TEST(AttemptLite, InstantsKeepWholeMilliseconds) {
    Json document = parseJson(kMidtermAttempt);
    document["timing"]["server_now"] = "2026-10-11T09:00:00.123456Z";
    const auto attempt = AttemptLite::fromJson(JsonReader::of(document));
    const Json written = attempt.toJson();
    EXPECT_EQ(written["timing"]["server_now"], "2026-10-11T09:00:00.123Z");
    const auto again = AttemptLite::fromJson(JsonReader::of(written));
    EXPECT_EQ(again.timing.serverNow,
              std::chrono::floor<std::chrono::milliseconds>(attempt.timing.serverNow));
    EXPECT_NE(again, attempt);
    EXPECT_EQ(again.toJson(), written);
}

// The attempt also lacks version, module_ids and timing, yet the message is about state. The state
// is therefore read, and rejected, before those keys are missed.
TEST(AttemptLite, UnknownStateListsEveryWireName) {
    const std::string text =
        R"({"schema": 1, "attempt": {"id": 1, "kind": "pastpaper", "ref_id": 2, "state": "PAUSED"}})";
    EXPECT_EQ(readError<AttemptEnvelope>(text),
              R"(Unknown value "PAUSED" at $.attempt.state (expected one of NOT_STARTED, )"
              R"(MODULE_1_ACTIVE, MODULE_1_SUBMITTED, MODULE_2_ACTIVE, MODULE_2_SUBMITTED, )"
              R"(SCORING, COMPLETED, ABANDONED))");
}

TEST(AttemptLite, NestedErrorsNameTheWholePath) {
    Json document = parseJson(kMidtermAttempt);
    // A number inside a string is not converted: the text "3" is an error where an integer is
    // expected.
    document["midterm"]["offscreen_limit"] = "3";
    // Json reads this list of pairs as an object and copies document into it. Later changes to
    // document do not reach the envelope, which is why it is assigned again below.
    Json envelope = {{"schema", 1}, {"attempt", document}};
    EXPECT_EQ(readError<AttemptEnvelope>(envelope.dump()),
              "Expected an integer at $.attempt.midterm.offscreen_limit, got String");
    // Two faults at once: the limit is missing and timing is null. The message names timing, so
    // timing is read before midterm.
    document["midterm"].erase("offscreen_limit");
    document["timing"] = nullptr;
    envelope["attempt"] = document;
    EXPECT_EQ(readError<AttemptEnvelope>(envelope.dump()),
              "Expected a JSON object at $.attempt.timing, got null");
}

TEST(AttemptLite, EnvelopeRoundTrips) {
    // The left operand has to be a std::string, because two character pointers cannot be added.
    const std::string text = std::string(R"({"schema": 1, "attempt": )") + kMidtermAttempt + "}";
    const auto envelope = expectRoundTrip<AttemptEnvelope>(text);
    EXPECT_EQ(envelope.attempt.id, 5521);
}

// Printing uses the C++ member name with its type, for logs and test failures, while toWire and
// fromWire use the upper-case names found in the JSON. The two forms are not interchangeable.
TEST(AttemptLite, EnumerationsPrintTypeAndMember) {
    std::ostringstream out;
    out << AttemptState::module1Active << " " << AttemptKind::pastpaper;
    EXPECT_EQ(out.str(), "AttemptState.module1Active AttemptKind.pastpaper");
    EXPECT_EQ(toWire(AttemptState::module2Submitted), "MODULE_2_SUBMITTED");
    EXPECT_EQ(fromWire<AttemptState>("ABANDONED"), AttemptState::abandoned);
}

} // namespace
} // namespace quorlan
