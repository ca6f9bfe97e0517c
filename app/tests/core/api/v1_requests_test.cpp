/*
 * Checks the ApiRequest values that V1Requests builds, without sending anything. A table pairs
 * each built request with the method, path, headers, time-out and sign-in need it must have, and
 * one loop compares them all. The later tests cover what the table leaves out: the content of the
 * bodies, the entity tag of home, and the difference between an empty and an absent optional
 * header.
 */
#include "core/api/v1_requests.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

// One operation's wire contract as the backend defines it.
struct Row {
    const char *operation;
    // Built while the table is being filled, so a builder that throws fails the test before any
    // row is compared.
    ApiRequest request;
    const char *method;
    std::string path;
    // False only for the login and the token refresh, which have to work without a valid access
    // token.
    bool auth;
    // An empty optional demands that the request has no key; it does not skip the check. The same
    // holds for the session below.
    std::optional<std::string> idempotencyKey;
    std::optional<std::string> lockdownSession;
    std::chrono::seconds timeout;
    // Last and with a default, so only the PDF rows need to name another type.
    const char *accept = "application/json";
};

// The flagged question 1004 has no answer, so a flag must not depend on one.
SyncRequest syncRequest() {
    SyncRequest request;
    request.moduleId = 301;
    request.seq = 4;
    request.answers.insertOrAssign(1001, "C");
    request.flagged = {1004};
    return request;
}

// Only some routes share this prefix. Sign-in, PDF, challenge, session, annotation and report rows
// spell out their whole path, so a change of the prefix leaves them alone.
const std::string kV1 = "/api/desktop/v1";
const std::string kKey = "k-1";
const std::string kSession = "ls-5521-3";

// Each row gives operation, request, method, path, auth, key, session and time-out in the order of
// the fields. Key and session have the same type, so swapping them still compiles and shows up
// only as a failed comparison.
std::vector<Row> contractTable() {
    const SyncRequest sync = syncRequest();
    return {
        {"authLogin",
         V1Requests::authLogin({"kamila", "secret"}),
         "POST",
         "/api/desktop/auth/login/",
         false,
         {},
         {},
         25s},
        {"authRefresh",
         V1Requests::authRefresh({"r-1"}),
         "POST",
         "/api/auth/refresh/",
         false,
         {},
         {},
         120s},
        {"home", V1Requests::home(std::nullopt), "GET", kV1 + "/home", true, {}, {}, 25s},
        {"pastpaperOpen",
         V1Requests::pastpaperOpen(52, {}),
         "POST",
         kV1 + "/pastpapers/52/open",
         true,
         {},
         {},
         60s},
        {"pastpaperStart",
         V1Requests::pastpaperStart(9123, kKey),
         "POST",
         kV1 + "/pastpapers/attempts/9123/start",
         true,
         kKey,
         {},
         25s},
        {"pastpaperSync",
         V1Requests::pastpaperSync(9123, sync, kKey),
         "POST",
         kV1 + "/pastpapers/attempts/9123/sync",
         true,
         kKey,
         {},
         25s},
        {"pastpaperSubmit",
         V1Requests::pastpaperSubmit(9123, sync, kKey),
         "POST",
         kV1 + "/pastpapers/attempts/9123/submit",
         true,
         kKey,
         {},
         25s},
        {"pastpaperPause",
         V1Requests::pastpaperPause(9123),
         "POST",
         kV1 + "/pastpapers/attempts/9123/pause",
         true,
         {},
         {},
         25s},
        {"pastpaperResume",
         V1Requests::pastpaperResume(9123),
         "POST",
         kV1 + "/pastpapers/attempts/9123/resume",
         true,
         {},
         {},
         25s},
        {"pastpaperResult",
         V1Requests::pastpaperResult(9123, {{12, "h1"}, {13, "h2"}}),
         "GET",
         kV1 + "/pastpapers/attempts/9123/result?have=12%3Ah1%2C13%3Ah2",
         true,
         {},
         {},
         60s},
        {"pastpaperReportPdf",
         V1Requests::pastpaperReportPdf(9123),
         "GET",
         "/api/classes/pastpapers/attempts/9123/report/pdf/",
         true,
         {},
         {},
         60s,
         "application/pdf"},
        {"pastpaperCertificatePdf",
         V1Requests::pastpaperCertificatePdf(9123),
         "GET",
         "/api/classes/pastpapers/attempts/9123/certificate/pdf/",
         true,
         {},
         {},
         60s,
         "application/pdf"},
        {"midtermPrepare",
         V1Requests::midtermPrepare(14, {}),
         "POST",
         kV1 + "/midterms/14/prepare",
         true,
         {},
         {},
         25s},
        {"midtermOpen",
         V1Requests::midtermOpen(5521, {}, kSession),
         "POST",
         kV1 + "/midterms/attempts/5521/open",
         true,
         {},
         kSession,
         60s},
        {"midtermSync", V1Requests::midtermSync(5521, sync, kKey, kSession), "POST",
         kV1 + "/midterms/attempts/5521/sync", true, kKey, kSession, 25s},
        {"midtermSubmit", V1Requests::midtermSubmit(5521, sync, kKey, kSession), "POST",
         kV1 + "/midterms/attempts/5521/submit", true, kKey, kSession, 60s},
        {"midtermOffscreen", V1Requests::midtermOffscreen(5521, {}, kKey, kSession), "POST",
         kV1 + "/midterms/attempts/5521/offscreen", true, kKey, kSession, 25s},
        {"midtermChallenge",
         V1Requests::midtermChallenge(5521),
         "POST",
         "/api/midterms/attempts/5521/desktop_challenge/",
         true,
         {},
         {},
         25s},
        {"midtermSession",
         V1Requests::midtermSession(5521, {}),
         "POST",
         "/api/midterms/attempts/5521/desktop_session/",
         true,
         {},
         {},
         25s},
        {"midtermResult",
         V1Requests::midtermResult(5521),
         "GET",
         kV1 + "/midterms/attempts/5521/result",
         true,
         {},
         {},
         60s},
        {"midtermCertificatePdf",
         V1Requests::midtermCertificatePdf("QRL MT9"),
         "GET",
         "/api/classes/certificates/midterm/QRL%20MT9/download/",
         true,
         {},
         {},
         60s,
         "application/pdf"},
        {"midtermErrorReportPdf",
         V1Requests::midtermErrorReportPdf(5521),
         "GET",
         "/api/midterms/attempts/5521/error-report/pdf/",
         true,
         {},
         {},
         60s,
         "application/pdf"},
        {"annotationWrite",
         V1Requests::annotationWrite({}),
         "PUT",
         "/api/annotations/write/",
         true,
         {},
         {},
         25s},
        {"questionReport",
         V1Requests::questionReport({}, kKey),
         "POST",
         "/api/question-reports/reports/",
         true,
         kKey,
         {},
         25s},
        {"media",
         V1Requests::media(AttemptKind::midterm, 5521, kSession),
         "GET",
         kV1 + "/attempts/midterm/5521/media",
         true,
         {},
         kSession,
         25s},
    };
}

TEST(V1RequestsTest, EveryOperationMatchesItsWireContract) {
    const auto table = contractTable();
    // Guards against a row being dropped unnoticed. Adding an operation means adding its row and
    // raising this number.
    EXPECT_EQ(table.size(), 25U);
    for (const Row &row : table) {
        // Names the operation in each failure, as the comparisons below look alike for all rows.
        SCOPED_TRACE(row.operation);
        EXPECT_EQ(row.request.method, row.method);
        EXPECT_EQ(row.request.path, row.path);
        EXPECT_EQ(row.request.auth, row.auth);
        EXPECT_EQ(row.request.accept, row.accept);
        EXPECT_EQ(row.request.idempotencyKey, row.idempotencyKey);
        EXPECT_EQ(row.request.lockdownSession, row.lockdownSession);
        EXPECT_EQ(row.request.timeout, row.timeout);
        // Holds for home too, because its row is built without an entity tag.
        EXPECT_FALSE(row.request.ifNoneMatch.has_value());
        // Reads send no body; every write sends a JSON object, perhaps empty.
        EXPECT_EQ(row.request.body.has_value(), std::string(row.method) != "GET");
        // The check for a missing body comes first, so a read passes without its empty optional
        // being dereferenced.
        EXPECT_TRUE(!row.request.body || row.request.body->is_object());
        // The extra status is 304, and home alone accepts it; elsewhere the list stays empty.
        // Wrapping the name in std::string makes this a comparison of text, not of pointers.
        EXPECT_EQ(row.request.okStatuses, std::string(row.operation) == "home"
                                              ? std::vector<int>{304}
                                              : std::vector<int>{});
    }
}

TEST(V1RequestsTest, BodiesAreTheRecordsOrAnEmptyObject) {
    EXPECT_EQ(V1Requests::pastpaperStart(1, kKey).body, Json::object());
    EXPECT_EQ(V1Requests::pastpaperPause(1).body, Json::object());
    EXPECT_EQ(V1Requests::midtermChallenge(1).body, Json::object());
    // An empty have map is still sent as a key, while the missing code in the next check leaves
    // its key out. The two kinds of empty must not be treated alike.
    EXPECT_EQ(V1Requests::midtermOpen(1, {}, "").body, Json::parse(R"({"have": {}})"));
    EXPECT_EQ(V1Requests::midtermPrepare(14, {}).body, Json::object());
    // The code stays a JSON string; as a number it could lose leading zeros.
    EXPECT_EQ(V1Requests::midtermPrepare(14, {"650274"}).body,
              Json::parse(R"({"code": "650274"})"));
    // Question ids turn into string keys in answers ("1001") but remain numbers in flagged (1004).
    // Both sides are compared as parsed JSON, so the spacing of the literal has no effect.
    EXPECT_EQ(V1Requests::pastpaperSync(1, syncRequest(), kKey).body,
              Json::parse(R"({"module_id": 301, "seq": 4, "answers": {"1001": "C"},
                              "flagged": [1004]})"));
    EXPECT_EQ(V1Requests::authLogin({"kamila", "secret"}).body,
              Json::parse(R"({"identifier": "kamila", "password": "secret"})"));
}

TEST(V1RequestsTest, HomeSendsTheEntityTagOnlyWhenGiven) {
    EXPECT_FALSE(V1Requests::home(std::nullopt).ifNoneMatch.has_value());
    // The tag passes through unchanged, with the quotes that are part of it.
    EXPECT_EQ(V1Requests::home("\"sha256:ab\"").ifNoneMatch, "\"sha256:ab\"");
}

TEST(V1RequestsTest, OptionalHeadersAreSentEvenWhenEmpty) {
    // An empty session is still a given one: the optional holds "" and the header is sent. Testing
    // for emptiness instead of presence would drop it.
    EXPECT_EQ(V1Requests::midtermOpen(5521, {}, "").lockdownSession, "");
    // Here nothing was given, so the optional stays empty. The path is the same with or without a
    // session, since the session travels only as a header.
    EXPECT_FALSE(V1Requests::media(AttemptKind::pastpaper, 9123, std::nullopt).lockdownSession);
    EXPECT_EQ(V1Requests::media(AttemptKind::pastpaper, 9123, std::nullopt).path,
              kV1 + "/attempts/pastpaper/9123/media");
}

} // namespace
} // namespace quorlan
