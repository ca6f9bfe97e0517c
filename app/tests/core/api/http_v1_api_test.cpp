/*
 * Drives HttpV1Api through a real HTTP exchange with a loopback server and checks both ends: the
 * request as the server recorded it, and the value or exception the caller gets. A test sets the
 * canned reply first, runs one call to its end, then reads the last recorded request. Fake time is
 * shared by resolver, transport and api, so a time-out is reached by advancing it and not by
 * waiting. A scripted session supplies the token and decides whether a 401 leads to a resend, an
 * ApiError or a NetworkError.
 */
#include "core/api/fixtures/fixture_documents.h"
#include "core/api/http_v1_api.h"
#include "core/clock/server_clock.h"
#include "core/http/http_transport.h"
#include "core/http/proxy_resolver.h"
#include "event_loop.h"
#include "fake_time.h"
#include "loopback_http_server.h"
#include "observe.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::CannedReply;
using test::RecordedRequest;

// The sign-in side, scripted: the outcome of a recovery and the token after it.
class ScriptedSession final : public SessionRecovery {
public:
    // Reads the field at call time, so a test changes the sign-in state by assigning token;
    // std::nullopt means signed out.
    std::optional<std::string> accessToken() const override { return token; }
    // Logs the token it was given, then reports the scripted outcome. Only a retry swaps the
    // token, and it does so before the task completes, so a resend that asks again finds
    // "new-token" in place of "old-token".
    QCoro::Task<RecoverOutcome> recover(std::string sentToken) override {
        recoveredWith.push_back(sentToken);
        if (outcome == RecoverOutcome::retry)
            token = tokenAfterRefresh;
        co_return outcome;
    }

    std::optional<std::string> token = "old-token";
    std::optional<std::string> tokenAfterRefresh = "new-token";
    RecoverOutcome outcome = RecoverOutcome::retry;
    // One entry for each recover() call, so its size counts the recoveries and its content shows
    // which token was reported as refused.
    std::vector<std::string> recoveredWith;
};

// Parses the fixture and serialises it again: the reply equals the file as JSON, not necessarily
// byte for byte.
QByteArray fixtureText(std::string_view name) {
    return QByteArray::fromStdString(loadFixture(name).dump());
}

// Content-Type goes after the headers the caller passes, so a test can add ETag, Date or
// Retry-After without repeating it.
CannedReply json(int status, QByteArray body, test::HeaderList headers = {}) {
    headers.emplace_back("Content-Type", "application/json");
    return {status, std::move(headers), std::move(body)};
}

class HttpV1ApiTest : public testing::Test {
protected:
    // Runs once all the members exist, which makes it valid to hand out the address of session and
    // to capture this.
    HttpV1ApiTest() {
        api.setSessionRecovery(&session);
        // Keeps the text of what was handed on, so that a test can compare it with the exception
        // the call throws.
        api.setOnUpdateRequired([this](const UpdateRequired &required) {
            updatesRequired.push_back(required.toString());
        });
    }

    template <class T> T run(QCoro::Task<T> task) { return qn::test::await(std::move(task)); }

    // The failure of kind E the call ends with; a test failure otherwise.
    template <class E, class T> std::optional<E> failure(QCoro::Task<T> task) {
        // The catch for E has to come first: std::exception would otherwise also take an E derived
        // from it and report the expected failure as a wrong one.
        try {
            run(std::move(task));
            ADD_FAILURE() << "the call succeeded";
        } catch (const E &error) {
            // Returns a copy, since the caught object is gone once the handler ends.
            return error;
        } catch (const std::exception &error) {
            ADD_FAILURE() << "other failure: " << error.what();
        }
        // Reached after either ADD_FAILURE. These don't stop the test, so callers assert the
        // optional before they dereference it.
        return std::nullopt;
    }

    // Needs at least one recorded request, as back() on an empty list is undefined. Call it after
    // run(), not before.
    const RecordedRequest &lastRequest() const { return server.requests().back(); }

    // The members are built in this order, and each of the next four takes earlier ones: the
    // resolver and transport need time, the transport needs the server's URL, and the api needs
    // the transport. Moving one up would pass on an object not yet constructed.
    test::FakeTime time;
    test::LoopbackHttpServer server;
    // "DIRECT" is the proxy answer for no proxy, so requests go straight to the loopback server
    // whatever the machine's settings are.
    ProxyResolver resolver{[](const std::string &) { return std::string("DIRECT"); }, nullptr, time,
                           time};
    HttpTransport transport{ApiConfig::fromSetting(server.url().toString().toStdString()), resolver,
                            time};
    HttpV1Api api{transport, time};
    ScriptedSession session;
    std::vector<std::string> updatesRequired;
};

// One plain answer and one with non-ASCII text, so a body check also covers the UTF-8 encoding.
// Question 102 is both answered and flagged.
SyncRequest sampleSync() {
    SyncRequest request;
    request.moduleId = 9;
    request.seq = 3;
    request.answers.insertOrAssign(101, "B");
    request.answers.insertOrAssign(102, "√2 · π");
    request.flagged = {102};
    return request;
}

TEST_F(HttpV1ApiTest, WritesCarryTheirHeadersAndCompactBody) {
    server.setReply(json(200, fixtureText("midterm_sync.response.json")));
    const auto outcome = run(api.midtermSync(77, sampleSync(), "key-1", "session-1"));
    EXPECT_EQ(outcome.toJson(), loadFixture("midterm_sync.response.json"));

    const auto &seen = lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/api/desktop/v1/midterms/attempts/77/sync");
    // Compared as bytes, not as parsed JSON, so key order, missing spaces and unescaped UTF-8 all
    // count. The ids are strings as keys of answers ("101") but stay numbers in flagged (102).
    EXPECT_EQ(seen.body,
              R"({"module_id":9,"seq":3,"answers":{"101":"B","102":"√2 · π"},"flagged":[102]})");
    // The token is the session's initial one; the key and the lockdown session are the last two
    // arguments of the call above.
    const std::pair<const char *, const char *> expected[] = {
        {"X-Quorlan-Client", "linux/0.3.2"},
        {"Accept", "application/json"},
        {"Content-Type", "application/json; charset=utf-8"},
        {"Authorization", "Bearer old-token"},
        {"Idempotency-Key", "key-1"},
        {"X-Lockdown-Session", "session-1"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(seen.header(name), value) << name;
    // A header that was not sent reads as an empty optional, so this tells absent from empty.
    EXPECT_FALSE(seen.header("If-None-Match"));
}

TEST_F(HttpV1ApiTest, ReadsAndBodilessRequestsCarryNoContentType) {
    server.setReply(json(200, fixtureText("media.response.json")));
    // No lockdown session is passed here, and the header must then be left out altogether.
    run(api.media(AttemptKind::midterm, 5));
    EXPECT_EQ(lastRequest().method, "GET");
    EXPECT_EQ(lastRequest().target, "/api/desktop/v1/attempts/midterm/5/media");
    EXPECT_FALSE(lastRequest().header("Content-Type"));
    EXPECT_FALSE(lastRequest().header("X-Lockdown-Session"));

    // An empty object body is still JSON.
    server.setReply(json(200, fixtureText("pastpaper_pause.response.json")));
    run(api.pastpaperPause(5));
    EXPECT_EQ(lastRequest().body, "{}");
    EXPECT_EQ(lastRequest().header("Content-Type"), "application/json; charset=utf-8");
}

// The session does hold "old-token", yet sign-in must neither send it nor treat its own 401 as an
// expired token. Here a 401 means refused credentials, so it goes straight to the caller.
TEST_F(HttpV1ApiTest, SignInGoesWithoutTokenAndWithoutRecovery) {
    server.setReply(json(401, fixtureText("auth_login.response.invalid.json")));
    const auto error = failure<ApiError>(api.authLogin({"ada@example.test", "pw"}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->status(), 401);
    EXPECT_FALSE(lastRequest().header("Authorization"));
    EXPECT_EQ(lastRequest().body, R"({"identifier":"ada@example.test","password":"pw"})");
    EXPECT_TRUE(session.recoveredWith.empty());
}

TEST_F(HttpV1ApiTest, HomeHonoursTheEntityTag) {
    // The inner quotes belong to the entity tag and have to survive in both directions.
    server.setReply(json(200, fixtureText("home.response.json"), {{"ETag", "\"v2\""}}));
    const auto fresh = run(api.home(std::nullopt));
    EXPECT_FALSE(lastRequest().header("If-None-Match"));
    EXPECT_FALSE(fresh.notModified);
    // An assertion, because the next line dereferences home.
    ASSERT_TRUE(fresh.home);
    EXPECT_EQ(fresh.home->toJson(), loadFixture("home.response.json"));
    EXPECT_EQ(fresh.etag, "\"v2\"");

    // A 304 is a result here and not a refusal: there is no home, only the mark that nothing
    // changed. The tag in the reply wins over the one sent, so "v1" becomes "v3".
    server.setReply({304, {{"ETag", "\"v3\""}}, {}});
    const auto changedTag = run(api.home("\"v1\""));
    EXPECT_EQ(lastRequest().header("If-None-Match"), "\"v1\"");
    EXPECT_TRUE(changedTag.notModified);
    EXPECT_FALSE(changedTag.home);
    EXPECT_EQ(changedTag.etag, "\"v3\"");

    // With no tag in the 304, the one the caller sent is kept; losing it would make the next read
    // unconditional.
    server.setReply({304, {}, {}});
    EXPECT_EQ(run(api.home("\"v1\"")).etag, "\"v1\"");
}

TEST_F(HttpV1ApiTest, QueriesAndCodesReachTheServerEncoded) {
    server.setReply(json(200, fixtureText("pastpaper_result.response.scoring.json")));
    // An empty map leaves out the whole query, question mark included.
    run(api.pastpaperResult(5, {}));
    EXPECT_EQ(lastRequest().target, "/api/desktop/v1/pastpapers/attempts/5/result");
    // The pairs are joined to 12:h1,13:h2 and then encoded as one value, so the colon becomes %3A
    // and the comma %2C.
    run(api.pastpaperResult(5, {{12, "h1"}, {13, "h2"}}));
    EXPECT_EQ(lastRequest().target,
              "/api/desktop/v1/pastpapers/attempts/5/result?have=12%3Ah1%2C13%3Ah2");

    server.setReply({200, {}, "%PDF"});
    // The slash must become %2F, or the code would split into two path segments. The letter ç is
    // two UTF-8 bytes, hence %C3%A7.
    run(api.midtermCertificatePdf("A B/ç"));
    EXPECT_EQ(lastRequest().target, "/api/classes/certificates/midterm/A%20B%2F%C3%A7/download/");
}

TEST_F(HttpV1ApiTest, PdfsArriveAsTheirBytes) {
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // The bytes after it are not valid UTF-8, so any detour through text would change them.
    const QByteArray pdf("%PDF-1.7\n\x00\xff\xfe binary", 20);
    server.setReply({200, {{"Content-Type", "application/pdf"}}, pdf});
    struct Case {
        // The three operations share one signature, so a member pointer lets a single loop run
        // them all.
        QCoro::Task<QByteArray> (HttpV1Api::*call)(std::int64_t);
        const char *target;
    };
    const Case cases[] = {
        {&HttpV1Api::pastpaperReportPdf, "/api/classes/pastpapers/attempts/4/report/pdf/"},
        {&HttpV1Api::pastpaperCertificatePdf,
         "/api/classes/pastpapers/attempts/4/certificate/pdf/"},
        {&HttpV1Api::midtermErrorReportPdf, "/api/midterms/attempts/4/error-report/pdf/"},
    };
    for (const auto &c : cases) {
        // The parentheses around api.*c.call are required, as the call operator binds tighter than
        // the member pointer one.
        EXPECT_EQ(run((api.*c.call)(4)), pdf) << c.target;
        EXPECT_EQ(lastRequest().target, c.target);
        EXPECT_EQ(lastRequest().header("Accept"), "application/pdf");
        EXPECT_EQ(lastRequest().header("Authorization"), "Bearer old-token");
    }
}

TEST_F(HttpV1ApiTest, PdfsWaitSixtySecondsThenTimeOut) {
    // The reply is held back, so only the time-out can settle the call.
    server.setReply(CannedReply::held());
    // Starts the call without waiting for its end, which leaves the test free to move the clock
    // while the request is open.
    auto result = test::observe(api.pastpaperReportPdf(4));
    // The request must have reached the server before time moves; otherwise the test would not
    // show a time-out while waiting for the answer.
    ASSERT_TRUE(qn::test::drainUntil([&] { return server.requests().size() == 1; }));
    qn::test::drainEvents();
    // 59 s leave the call open, and one more second settles it, so the limit is reached at exactly
    // 60 s.
    time.advance(59s);
    EXPECT_FALSE(result->isSettled());
    time.advance(1s);
    ASSERT_TRUE(result->isSettled());
    try {
        // Rethrows the failure the call settled with.
        result->outcome().get();
        ADD_FAILURE() << "no time-out";
    } catch (const NetworkError &error) {
        EXPECT_TRUE(error.timedOut());
        // For a time-out the cause is the path of the request.
        EXPECT_EQ(error.cause(), "/api/classes/pastpapers/attempts/4/report/pdf/");
    }
    qn::test::drainEvents();
}

struct RefusalCase {
    const char *name;
    int status;
    test::HeaderList headers;
    QByteArray body;
    // An empty optional in this and the next two fields means that the error must carry no such
    // value, not that the check is skipped.
    std::optional<std::string> code;
    std::optional<std::string> detail;
    std::optional<std::int64_t> retryAfterMs;
    // When null, the toString() check is skipped for that row.
    const char *text = nullptr;
};

TEST_F(HttpV1ApiTest, RefusedRepliesBecomeApiErrors) {
    // 6 + 994 = 1000 characters, of which the detail keeps the first 300 and an ellipsis.
    const std::string longPage = "<html>" + std::string(994, 'x');
    // On the limit and not over it: the text stays whole, without an ellipsis.
    const std::string exactly300(300, 'y');
    // U+1F600 is two UTF-16 code units; here it would straddle the cut.
    const std::string straddling = std::string(299, 'a') + "\xF0\x9F\x98\x80" + "bbbbb";
    // The code comes from "code" or "reason". A JSON object without a detail gives none, whereas
    // an empty body gives "HTTP 503" and other content becomes the detail itself. In the
    // straddling row the emoji takes units 300 and 301, so the cut moves back to 299. Retry-After
    // counts seconds, so 120 becomes 120000 ms, but retry_after_ms in the body goes first: 1500,
    // not 5000.
    const RefusalCase cases[] = {
        {"code",
         409,
         {},
         R"({"code":"module_not_expired"})",
         "module_not_expired",
         std::nullopt,
         std::nullopt,
         "ApiError(409, module_not_expired: )"},
        {"reason",
         403,
         {},
         R"({"reason":"desktop_required","detail":"Use the app"})",
         "desktop_required",
         "Use the app",
         std::nullopt},
        {"empty",
         503,
         {},
         {},
         std::nullopt,
         "HTTP 503",
         std::nullopt,
         "ApiError(503, -: HTTP 503)"},
        {"no code", 500, {}, "{}", std::nullopt, std::nullopt, std::nullopt, "ApiError(500, -: )"},
        {"json string", 400, {}, R"("plain words")", std::nullopt, "plain words", std::nullopt},
        {"json list", 400, {}, "[1, 2]", std::nullopt, "[1,2]", std::nullopt},
        {"wrong kind", 422, {}, R"({"code": 5})", std::nullopt, R"({"code": 5})", std::nullopt},
        {"long page",
         502,
         {},
         QByteArray::fromStdString(longPage),
         std::nullopt,
         longPage.substr(0, 300) + "…",
         std::nullopt},
        {"exactly 300",
         502,
         {},
         QByteArray::fromStdString(exactly300),
         std::nullopt,
         exactly300,
         std::nullopt},
        {"no split character",
         502,
         {},
         QByteArray::fromStdString(straddling),
         std::nullopt,
         std::string(299, 'a') + "…",
         std::nullopt},
        {"trimmed", 502, {}, "  \n<p>down</p>\t ", std::nullopt, "<p>down</p>", std::nullopt},
        {"bad utf-8", 500, {}, "\xff oops", std::nullopt, "\xEF\xBF\xBD oops", std::nullopt},
        {"retry seconds", 429, {{"Retry-After", "120"}}, "{}", std::nullopt, std::nullopt, 120000},
        {"retry body first",
         429,
         {{"Retry-After", "5"}},
         R"({"retry_after_ms":1500})",
         std::nullopt,
         std::nullopt,
         1500},
        {"retry unreadable",
         503,
         {{"Retry-After", "soon"}},
         "{}",
         std::nullopt,
         std::nullopt,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply({c.status, c.headers, c.body});
        const auto error = failure<ApiError>(api.pastpaperPause(1));
        // Leaves the test at once, so later rows don't run after a failure here; the trace names
        // the row.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->status(), c.status);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->body().detail, c.detail);
        EXPECT_EQ(error->retryAfterMs(), c.retryAfterMs);
        if (c.text) {
            EXPECT_EQ(error->toString(), c.text);
        }
    }
    // The 403 row with "desktop_required" matters here: that reason is an ordinary refusal and
    // must not be taken for "desktop_update_required".
    EXPECT_TRUE(updatesRequired.empty());
}

TEST_F(HttpV1ApiTest, UpdateRequiredIsHandedOnThenThrown) {
    struct Case {
        int status;
        QByteArray body;
        // Empty when the reply names no address; its absence must not stop the reply from being
        // recognised.
        std::string updateUrl;
    };
    // Two forms count: status 426 without any reason, and status 403 with the reason
    // "desktop_update_required".
    const Case cases[] = {
        {426,
         R"({"minimum_version":"0.4.0","latest_version":"0.5.0","update_url":"https://u.test/x","detail":"Update"})",
         "https://u.test/x"},
        {426, R"({"minimum_version":"0.4.0","latest_version":"0.5.0"})", ""},
        {403,
         R"({"reason":"desktop_update_required","minimum_version":"0.4.0","latest_version":"0.5.0"})",
         ""},
    };
    for (const auto &c : cases) {
        server.setReply(json(c.status, c.body));
        // Emptied for each row, so the comparison below proves exactly one hand-over per call.
        updatesRequired.clear();
        // Sign-in included: every operation hands it on.
        const auto error = failure<UpdateRequired>(api.authLogin({"a", "b"}));
        ASSERT_TRUE(error) << c.body.toStdString();
        EXPECT_EQ(error->minimumVersion(), "0.4.0");
        EXPECT_EQ(error->latestVersion(), "0.5.0");
        EXPECT_EQ(error->updateUrl(), c.updateUrl);
        // The handler got the same message as the caller, and got it once.
        EXPECT_EQ(updatesRequired, std::vector<std::string>{error->toString()});
    }
}

TEST_F(HttpV1ApiTest, A401IsRecoveredOnceAndResent) {
    // Answers by token: the first request fails with "old-token", and the resend passes only if it
    // picked up the refreshed one.
    server.setHandler([](const RecordedRequest &seen) {
        if (seen.header("Authorization") == "Bearer new-token")
            return json(200, fixtureText("pastpaper_sync.response.json"));
        return json(401, fixtureText("error.401.json"));
    });
    run(api.pastpaperSync(8, sampleSync(), "key-8"));
    EXPECT_EQ(session.recoveredWith, std::vector<std::string>{"old-token"});
    // An assertion, as the second request is indexed below.
    ASSERT_EQ(server.requests().size(), 2u);
    const auto &first = server.requests()[0];
    const auto &second = server.requests()[1];
    EXPECT_EQ(second.header("Authorization"), "Bearer new-token");
    // The key must not change on a resend, so that the server can recognise both requests as one
    // write.
    EXPECT_EQ(second.header("Idempotency-Key"), "key-8");
    EXPECT_EQ(second.body, first.body);
}

TEST_F(HttpV1ApiTest, RecoveryOutcomesDecideTheFailure) {
    struct Case {
        const char *name;
        std::optional<std::string> token;
        RecoverOutcome outcome;
        // Expected number of recover() calls, followed by the requests sent for this one call,
        // resend included.
        std::size_t recoveries;
        std::size_t requests;
        bool refreshUnreachable;
    };
    // A retry gives one recovery and two requests. Denied and unreachable stop after the first
    // request, the latter as a NetworkError. Signed out gives no recovery even though the script
    // says retry, as there is no token to refresh.
    const Case cases[] = {
        // The resend is final: its 401 is thrown.
        {"second 401", "old-token", RecoverOutcome::retry, 1, 2, false},
        {"denied", "old-token", RecoverOutcome::denied, 1, 1, false},
        {"unreachable", "old-token", RecoverOutcome::unreachable, 1, 1, true},
        {"signed out", std::nullopt, RecoverOutcome::retry, 0, 1, false},
    };
    server.setReply(json(401, fixtureText("error.401.json")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set again for each row, because a retry leaves "new-token" behind.
        session.token = c.token;
        session.outcome = c.outcome;
        session.recoveredWith.clear();
        // The server's list grows over all rows, so only the difference belongs to this call.
        const auto before = server.requests().size();
        if (c.refreshUnreachable) {
            const auto error = failure<NetworkError>(api.midtermResult(3));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message(), "Could not refresh the session.");
            EXPECT_FALSE(error->cause());
            EXPECT_FALSE(error->timedOut());
        } else {
            const auto error = failure<ApiError>(api.midtermResult(3));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->status(), 401);
        }
        EXPECT_EQ(session.recoveredWith.size(), c.recoveries);
        EXPECT_EQ(server.requests().size() - before, c.requests);
    }
}

TEST_F(HttpV1ApiTest, WithoutSignInSideRequestsGoWithoutToken) {
    // Without a session there is neither a token to send nor anyone to ask after a 401, so the 401
    // surfaces as an ApiError.
    api.setSessionRecovery(nullptr);
    server.setReply(json(401, "{}"));
    EXPECT_TRUE(failure<ApiError>(api.midtermChallenge(2)));
    EXPECT_FALSE(lastRequest().header("Authorization"));
}

// Five ways to be unreadable: empty, a list where an object is due, cut off, invalid UTF-8 inside
// a string, and valid JSON of the wrong shape. Status 200 alone doesn't make a success.
TEST_F(HttpV1ApiTest, AnUnreadableAcceptedReplyIsANetworkError) {
    for (const QByteArray &body :
         {QByteArray(), QByteArray("[]"), QByteArray("{"), QByteArray("{\"challenge\": \"\xff\"}"),
          QByteArray(R"({"unexpected":"shape"})")}) {
        server.setReply(json(200, body));
        const auto error = failure<NetworkError>(api.midtermChallenge(2));
        ASSERT_TRUE(error) << body.toStdString();
        EXPECT_EQ(error->message(), "The server sent an answer the app could not read.");
        // A cause is present here, unlike in the failed refresh above.
        EXPECT_TRUE(error->cause());
        EXPECT_FALSE(error->timedOut());
    }
}

TEST_F(HttpV1ApiTest, AnnotationWritesIgnoreTheReply) {
    AnnotationWriteRequest write;
    write.ref = AnnotationWriteRequest::attemptRef(AttemptKind::pastpaper, 12);
    write.targetId = 4;
    // An empty 204 and a 200 that isn't JSON must both end without an exception, so the body can't
    // be parsed for this operation.
    for (const auto &reply : {CannedReply(204), CannedReply(200, {}, "not json at all")}) {
        server.setReply(reply);
        run(api.annotationWrite(write));
        EXPECT_EQ(lastRequest().method, "PUT");
        EXPECT_EQ(lastRequest().target, "/api/annotations/write/");
        EXPECT_EQ(lastRequest().body, QByteArray::fromStdString(write.toJson().dump()));
    }
}

TEST_F(HttpV1ApiTest, ReplyDatesReachTheServerClock) {
    ServerClock serverClock(time);
    // Refers to a local clock, so this callback must not run after the test body has ended.
    api.setOnServerDate([&](Instant instant) { serverClock.sync(instant); });
    using namespace std::chrono;
    const Instant date = sys_days(1994y / November / 15) + 8h + 12min + 31s;

    // Any status counts; the date arrives before the refusal is thrown.
    server.setReply(json(500, "{}", {{"Date", "Tue, 15 Nov 1994 08:12:31 GMT"}}));
    EXPECT_TRUE(failure<ApiError>(api.midtermChallenge(1)));
    EXPECT_TRUE(serverClock.synced());
    // Fake time has not moved since the reply, so the clock shows the date exactly.
    EXPECT_EQ(serverClock.now(), date);

    // Another date form is ignored; the reply still counts.
    time.advance(5s);
    server.setReply(json(200, fixtureText("midterm_challenge.response.json"),
                         {{"Date", "Tuesday, 15-Nov-94 08:12:31 GMT"}}));
    run(api.midtermChallenge(1));
    // Still counts from the first date, plus the 5 s advanced. Had the second reply been accepted,
    // the clock would be back at date.
    EXPECT_EQ(serverClock.now(), date + 5s);
}

} // namespace
} // namespace quorlan
