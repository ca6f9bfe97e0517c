/*
 * Pins the JSON wire form of the small request, reply and error records: which keys they need, the
 * order they are written in, and the exact text of format errors. A document already in the
 * writer's own form goes through expectRoundTrip, which compares the written text and a second
 * read. One with missing, null or reordered keys is read with read, and its written form is
 * checked separately. Records that carry secrets are also streamed through printed, because their
 * JSON must hold the secret while their printed text must not. The tests share no state.
 */
#include "core/models/annotation.h"
#include "core/models/api_error_body.h"
#include "core/models/auth_messages.h"
#include "core/models/exam_writes.h"
#include "core/models/lockdown_messages.h"
#include "core/models/question_report.h"
#include "model_test_support.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quorlan {
namespace {

using test::expectRoundTrip;
using test::read;
using test::readError;

// Goes through the record's operator<<, not toJson(), so it shows the masked text rather than the
// text that is sent.
template <class R> std::string printed(const R &record) {
    std::ostringstream out;
    out << record;
    return out.str();
}

// A key the record has no field for, here messages, is kept in extra and written back after the
// known keys.
TEST(ApiErrorBody, KeepsUnknownKeysInReplyOrder) {
    const auto body = read<ApiErrorBody>(R"({"detail": "Given token not valid for any token type",
        "code": "token_not_valid",
        "messages": [{"token_class": "AccessToken", "token_type": "access"}]})");
    EXPECT_EQ(body.code, "token_not_valid");
    // dump() without an indent writes compact JSON, so the blanks of the input are gone. detail
    // and code must not show up here, or they would be written twice.
    EXPECT_EQ(body.extra.dump(),
              R"({"messages":[{"token_class":"AccessToken","token_type":"access"}]})");
    EXPECT_EQ(test::keysOf(body.toJson()), "detail,code,messages");
}

// The input order is mixed on purpose. Known keys come out in the writer's fixed order, then the
// unknown ones in reply order, so zeta stays before alpha. A null in a known key counts as absent
// and is dropped (desktop_required), while a null in an unknown key is kept (alpha).
TEST(ApiErrorBody, WritesDetailBeforeCodeAndOnlyPresentKeys) {
    const auto body =
        read<ApiErrorBody>(R"({"code": "state_conflict", "zeta": 1, "detail": "Moved on",
        "retry_after_ms": 250.0, "desktop_required": null, "alpha": null,
        "attempt": {"id": 1, "kind": "midterm", "ref_id": 2, "state": "SCORING", "version": 5,
                    "module": null, "module_ids": [], "results_ready": false,
                    "timing": {"server_now": "2026-10-11T09:00:00.000Z", "paused": false}}})");
    // 250.0 has no fraction, so it is accepted as the integer 250.
    EXPECT_EQ(body.retryAfterMs, 250);
    EXPECT_FALSE(body.desktopRequired);
    EXPECT_EQ(test::keysOf(body.toJson()), "detail,code,retry_after_ms,attempt,zeta,alpha");
    // The input is not in canonical form, so its text cannot be compared with the output; reading
    // the output back and comparing records takes its place.
    const Json written = body.toJson();
    EXPECT_EQ(ApiErrorBody::fromJson(JsonReader::of(written)), body);
}

// The keys stand in the writer's order, with the unknown trace last, since the round trip compares
// text. A retry_after_ms of 0 is a present value and must be written. Inside attempt the nulls are
// written too, unlike a null in a known top-level key.
TEST(ApiErrorBody, EveryKnownKeyRoundTrips) {
    expectRoundTrip<ApiErrorBody>(R"({"detail": "Update Quorlan to continue.",
        "code": "update_required", "reason": "desktop_update_required", "desktop_required": true,
        "retry_after_ms": 0, "attempt": {"id": 1, "kind": "midterm", "ref_id": 2,
        "state": "MODULE_2_SUBMITTED", "version": 5, "module": null, "module_ids": [3, 4],
        "timing": {"server_now": "2026-10-11T09:00:00.000Z", "deadline_at": null,
                   "remaining_ms": null, "paused": false},
        "results_ready": false, "score": null, "midterm": null},
        "minimum_version": "0.3.2", "latest_version": "0.4.0",
        "update_url": "https://downloads.example/setup.exe", "trace": "a1"})");
}

// No top-level key is required, so {} reads as a default record and writes back as {}. A key that
// is present must still have the right kind: the text "250" is not converted to a number.
TEST(ApiErrorBody, EmptyBodyAndWrongKinds) {
    const auto empty = read<ApiErrorBody>("{}");
    EXPECT_EQ(empty, ApiErrorBody{});
    EXPECT_EQ(empty.toJson().dump(), "{}");
    EXPECT_EQ(readError<ApiErrorBody>(R"({"retry_after_ms": "250"})"),
              "Expected an integer at $.retry_after_ms, got String");
    EXPECT_EQ(readError<ApiErrorBody>(R"({"desktop_required": "yes"})"),
              "Expected bool at $.desktop_required, got String");
    // The nested record keeps its own required keys, and the error path names the place from the
    // root down.
    EXPECT_EQ(readError<ApiErrorBody>(R"({"attempt": {"id": 1}})"),
              "Missing required key $.attempt.kind");
}

TEST(AuthTokens, OkIsLeftOutWhenAbsentAndTokensNeverPrint) {
    const auto tokens =
        expectRoundTrip<AuthTokens>(R"({"access": "eyJhbGciOi.a", "refresh": "eyJhbGciOi.r"})");
    EXPECT_FALSE(tokens.ok);
    expectRoundTrip<AuthTokens>(R"({"ok": true, "access": "a", "refresh": "r"})");
    const std::string text = printed(tokens);
    // Both tokens begin with eyJ, so this one search covers access and refresh alike.
    EXPECT_EQ(text.find("eyJ"), std::string::npos) << text;
    // Without this check, a printed form that is simply empty would pass too.
    EXPECT_NE(text.find("***"), std::string::npos);
}

// toJson() has to carry the real password and token, because that is what gets sent; only
// toString() and operator<< mask them. The identifier stays readable in the printed form.
TEST(AuthMessages, RequestsWriteBothKeysAndHideSecrets) {
    const AuthLoginRequest login{.identifier = "lena@example.org", .password = "hunter2!"};
    EXPECT_EQ(login.toJson().dump(), R"({"identifier":"lena@example.org","password":"hunter2!"})");
    EXPECT_EQ(login.toString(), "AuthLoginRequest(lena@example.org, ***)");
    EXPECT_EQ(printed(login), "AuthLoginRequest(lena@example.org, ***)");

    const RefreshRequest refresh{.refresh = "eyJ.refresh"};
    EXPECT_EQ(refresh.toJson().dump(), R"({"refresh":"eyJ.refresh"})");
    EXPECT_EQ(printed(refresh), R"({"refresh":"***"})");
}

TEST(Lockdown, ChallengeSessionAndRequest) {
    const auto challenge =
        expectRoundTrip<LockdownChallenge>(R"({"nonce": "n-8f3a", "expires_in": 120})");
    EXPECT_EQ(challenge.expiresIn, 120);

    const auto session =
        expectRoundTrip<LockdownSession>(R"({"lockdown_session": "ls_7c1e", "required": true})");
    // The session value is in the JSON that has just round-tripped, but must not show in the
    // printed text.
    EXPECT_EQ(printed(session).find("ls_7c1e"), std::string::npos);

    // The pre-check report travels as the very text the native library wrote.
    const std::string precheck = R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[]})";
    const LockdownSessionRequest request{.nonce = "n-8f3a",
                                         .keyId = "k1",
                                         .mac = std::string(64, 'a'),
                                         .appVersion = "0.3.2",
                                         .precheck = precheck};
    const Json written = request.toJson();
    EXPECT_EQ(test::keysOf(written), "nonce,key_id,mac,app_version,precheck");
    // precheck must be written as a JSON string that holds the report's text. If it were parsed
    // into a nested object, this comparison with a string would fail.
    EXPECT_EQ(written["precheck"], precheck);
}

TEST(AnnotationWriteRequest, RoundTripsWithAttemptRef) {
    // Midterm attempts get the prefix mt- and past papers the bare number, so equal ids of the two
    // kinds give different refs.
    EXPECT_EQ(AnnotationWriteRequest::attemptRef(AttemptKind::midterm, 5521), "mt-5521");
    EXPECT_EQ(AnnotationWriteRequest::attemptRef(AttemptKind::pastpaper, 9124), "9124");
    const auto write =
        expectRoundTrip<AnnotationWriteRequest>(R"({"scope": "exam", "ref": "mt-5521",
        "target_id": 1001, "container": "passage",
        "data": [{"start": 0, "end": 14, "kind": "highlight", "color": "blue"}]})");
    EXPECT_EQ(write.data[0].color, HighlightColor::blue);
    // The message lists the accepted values in a fixed order, so adding a container value changes
    // this text as well.
    EXPECT_EQ(
        readError<AnnotationWriteRequest>(R"({"scope": "exam", "ref": "1", "target_id": 1,
        "container": "margin", "data": []})"),
        R"(Unknown value "margin" at $.container (expected one of passage, question, choices))");
}

TEST(QuestionReport, RequestAndReply) {
    const auto request = read<QuestionReportRequest>(R"({"system": "exam", "question_id": 1001,
        "category": "typo_unclear", "message": "Choice C is cut off."})");
    EXPECT_FALSE(request.attemptId);
    // attempt_id was absent in the input but is written as null, which is why this document is
    // read with read and not with expectRoundTrip.
    EXPECT_EQ(request.toJson().dump(),
              R"({"system":"exam","question_id":1001,"category":"typo_unclear",)"
              R"("message":"Choice C is cut off.","attempt_id":null})");
    expectRoundTrip<QuestionReportRequest>(
        R"({"system": "exam", "question_id": 1, "category": "wrong_answer",
        "message": "", "attempt_id": 9124})");
    // Enum names must match in full: "typo" is refused although typo_unclear begins with it. The
    // empty message beside it is not an error, as the round trip above shows.
    EXPECT_EQ(readError<QuestionReportRequest>(R"({"system": "exam", "question_id": 1,
        "category": "typo", "message": ""})"),
              R"(Unknown value "typo" at $.category (expected one of wrong_answer, answer_key, )"
              R"(typo_unclear, image_figure, other))");

    const auto plain = expectRoundTrip<QuestionReportResponse>(R"({"id": 311})");
    EXPECT_FALSE(plain.deduped);
    EXPECT_FALSE(plain.status);
    // null, false and a missing key all read as not deduped; only true is written out.
    const auto nullDeduped = read<QuestionReportResponse>(R"({"id": 311, "deduped": null})");
    EXPECT_EQ(nullDeduped, plain);
    const auto deduped = expectRoundTrip<QuestionReportResponse>(R"({"id": 311, "deduped": true})");
    EXPECT_TRUE(deduped.deduped);
    expectRoundTrip<QuestionReportResponse>(R"({"id": 312, "status": "open"})");
    // false is written as no key at all.
    EXPECT_EQ(read<QuestionReportResponse>(R"({"id": 1, "deduped": false})").toJson().dump(),
              R"({"id":1})");
}

// The code is optional: without one the request is an empty object, not a null code. When set, it
// is sent as it is and printed as ***.
TEST(MidtermPrepareRequest, CodeIsTheOnlyKeyAndNeverPrints) {
    EXPECT_EQ(MidtermPrepareRequest{}.toJson().dump(), "{}");
    const MidtermPrepareRequest withCode{.code = "7Q4K"};
    EXPECT_EQ(withCode.toJson().dump(), R"({"code":"7Q4K"})");
    EXPECT_EQ(printed(withCode), R"({"code":"***"})");
}

} // namespace
} // namespace quorlan
