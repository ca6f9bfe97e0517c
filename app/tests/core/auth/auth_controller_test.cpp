/*
 * Drives the sign-in controller against a scripted backend, an in-memory token store and fake
 * time, and checks its status, problem, session, stored tokens and timers. Harness wires these
 * together; settle() takes a started call and moves the clock by one backend delay, so the answer
 * and any timer due by then have run when it returns. Tests arrange trouble by queueing failures
 * on the backend or setting the store's flags, then count refresh calls as time moves on.
 */
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/auth/auth_controller.h"
#include "core/http/api_exception.h"
#include "core/models/home_response.h"
#include "core/unsent/unsent_work.h"
#include "fake_time.h"
#include "jwt_maker.h"
#include "memory_token_store.h"
#include "observe.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;
using namespace quorlan;
using quorlan::test::FakeTime;
using quorlan::test::makeJwt;
using quorlan::test::observe;

namespace {

// The built-in backend's tokens: its access token has no claims.
const std::string kFixtureRefresh = "xQ7kWm2pVb9tLr4sNc8d.qa-token-stub.marks";

using test::MemoryTokenStore;

// The controller on the built-in backend and fake time, with an in-memory
// token file.
struct Harness {
    Harness() {
        QObject::connect(&auth, &AuthController::changed, [this] { ++notifications; });
    }

    // Runs a call through the backend's 120 ms and gives its result.
    template <class T> T settle(QCoro::Task<T> task) {
        auto result = observe(std::move(task));
        time.advance(FixtureV1Api::kCallDelay);
        EXPECT_TRUE(result->isSettled());
        return result->outcome().take();
    }

    int refreshCalls() const {
        return static_cast<int>(
            std::ranges::count(api.calls(), std::string("authRefresh"), &FixtureCall::name));
    }

    // Puts the session in the store and lets the controller find it there. This moves the clock by
    // 120 ms, so a later advance counts from that point, not from the session's obtainedAt.
    void restoreWith(AuthSession session) {
        store.stored = std::move(session);
        settle(auth.restore());
        ASSERT_EQ(auth.status(), AuthStatus::signedIn);
    }
    // The access token has no claims to read an expiry from, so its age counts from obtainedAt: it
    // is treated as good for 3 hours, and with the 30-minute lead its refresh falls due at 2.5.
    // Passing an older time makes a session that is nearer to that point or past it.
    AuthSession fixtureSession(Instant obtainedAt) const {
        return AuthSession("xQ7kWm2pVb9tLr4sNc8d.qa-grant-stub.mark", kFixtureRefresh, obtainedAt,
                           7, "Ada Lovelace");
    }

    // Members are constructed in this order and destroyed in reverse, so auth, which is given the
    // four above it, is built after them and destroyed before them.
    FakeTime time{Instant{std::chrono::seconds{1791709200}}};
    FixtureV1Api api{time, time};
    MemoryTokenStore store;
    UnsentWork unsent;
    AuthController auth{api, store, unsent, time, time};
    int notifications = 0;
};

class AuthControllerTest : public ::testing::Test, public Harness {};

TEST_F(AuthControllerTest, SignInOutcomesFollowTheProblemTable) {
    // Makes a 403 with just the given fields, since the same status leads to different problems:
    // reason password_not_set gives passwordNotSet, code blocked gives refused. In the detail,
    // outer spaces are trimmed and blank text counts as none.
    auto passwordNotSet = [](std::optional<std::string> code, std::optional<std::string> reason,
                             std::optional<std::string> detail) {
        ApiErrorBody body;
        body.code = std::move(code);
        body.reason = std::move(reason);
        body.detail = std::move(detail);
        return ApiError(403, body);
    };
    // An empty arrange leaves the reply to the built-in backend. No expected problem means that
    // the sign-in must succeed, as it does in the first row with spaces around the login.
    const struct {
        const char *what;
        std::function<void(Harness &)> arrange;
        std::string identifier;
        std::string password;
        std::optional<AuthProblem> expected;
    } cases[] = {
        {"right", {}, "  ada@example.org ", "secret", std::nullopt},
        {"wrong password",
         {},
         "ada",
         "mauve",
         AuthProblem{AuthProblemKind::invalidCredentials, "That login or password is not right."}},
        {"password not set, server detail",
         {},
         "kelpie",
         "x",
         AuthProblem{AuthProblemKind::passwordNotSet, "Your account has no password yet. Set one "
                                                      "on the Quorlan website first, then sign in "
                                                      "here."}},
        {"password not set by reason, blank detail",
         [&](auto &t) { t.api.queueFailure(passwordNotSet({}, "password_not_set", "  ")); }, "a",
         "x",
         AuthProblem{AuthProblemKind::passwordNotSet,
                     "Set your password on quorlan.app first, then sign in here."}},
        {"refused with detail",
         [&](auto &t) { t.api.queueFailure(passwordNotSet("blocked", {}, " Ask the office. ")); },
         "a", "x", AuthProblem{AuthProblemKind::refused, "Ask the office."}},
        {"refused without detail", [](auto &t) { t.api.queueFailure(ApiError(403, {})); }, "a", "x",
         AuthProblem{AuthProblemKind::refused,
                     "This account can't sign in to the app. Ask your teacher for help."}},
        {"too many", [](auto &t) { t.api.queueFailure(ApiError(429, {})); }, "a", "x",
         AuthProblem{AuthProblemKind::tooManyAttempts,
                     "Too many tries. Wait a few minutes and try again."}},
        {"offline", [](auto &t) { t.api.queueFailure(NetworkError("No connection.")); }, "a", "x",
         AuthProblem{AuthProblemKind::offline,
                     "No connection to Quorlan. Check your internet, then press Try again.", true}},
        {"server reply", [](auto &t) { t.api.queueFailure(ApiError(502, {})); }, "a", "x",
         AuthProblem{AuthProblemKind::server,
                     "Quorlan couldn't finish signing you in. Press Try again in a moment.", true}},
        {"update required",
         [](auto &t) { t.api.queueFailure(UpdateRequired("0.4.0", {}, "", {})); }, "a", "x",
         AuthProblem{AuthProblemKind::updateRequired, "Update the Quorlan app to continue."}},
        {"token file not written", [](auto &t) { t.store.failSave = true; }, "a", "x",
         AuthProblem{AuthProblemKind::server,
                     "Quorlan couldn't finish signing you in on this computer. Press Try again.",
                     true}},
    };
    for (const auto &c : cases) {
        // Each row gets its own harness, because a queued failure, failSave or a finished sign-in
        // would otherwise carry over to the next.
        Harness t;
        if (c.arrange)
            c.arrange(t);
        auto done = observe(t.auth.signIn(c.identifier, c.password));
        EXPECT_EQ(t.auth.status(), AuthStatus::signingIn) << c.what;
        t.time.advance(FixtureV1Api::kCallDelay);
        ASSERT_TRUE(done->isSettled()) << c.what;
        EXPECT_EQ(t.auth.problem(), c.expected) << c.what;
        EXPECT_EQ(t.auth.status(), c.expected ? AuthStatus::signedOut : AuthStatus::signedIn)
            << c.what;
        EXPECT_EQ(t.auth.session().has_value(), !c.expected) << c.what;
        // Both sides are empty after a failure, also when it was the save that failed: a session
        // that could not be stored does not become current at sign-in.
        EXPECT_EQ(t.store.stored, t.auth.session()) << "saved before it is current: " << c.what;
        // One for entering signingIn and one for the outcome, whichever it is.
        EXPECT_EQ(t.notifications, 2) << c.what;
    }
}

TEST_F(AuthControllerTest, BlankOrRepeatedSignInSendsNothing) {
    // Spaces alone count as a blank login. The status stays at starting, since restore() has not
    // run and neither call got as far as signingIn.
    settle(auth.signIn("   ", "secret"));
    settle(auth.signIn("ada", ""));
    EXPECT_TRUE(api.calls().empty());
    EXPECT_EQ(auth.status(), AuthStatus::starting);

    auto first = observe(auth.signIn("ada", "secret"));
    // Comes while the first is waiting for its answer and is dropped, not queued: one call is
    // recorded after the full delay.
    auto second = observe(auth.signIn("grace", "secret"));
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_EQ(api.calls().size(), 1u);
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    EXPECT_EQ(auth.accessToken(), "xQ7kWm2pVb9tLr4sNc8d.qa-grant-stub.mark");
}

TEST_F(AuthControllerTest, RestoreWithoutAStoredSessionSignsOut) {
    settle(auth.restore());
    EXPECT_EQ(auth.status(), AuthStatus::signedOut);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST_F(AuthControllerTest, ATokenFileThatCannotBeReadRestoresAsSignedOut) {
    store.stored = fixtureSession(time.wallNow());
    store.failRead = true;
    settle(auth.restore());
    EXPECT_EQ(auth.status(), AuthStatus::signedOut);
    EXPECT_FALSE(auth.session());
}

TEST_F(AuthControllerTest, TheTimerRefreshesThirtyMinutesBeforeExpiry) {
    // A token with an "exp" one hour away: refreshed after 30 minutes.
    const auto exp =
        std::chrono::duration_cast<std::chrono::seconds>((time.wallNow() + 1h).time_since_epoch());
    // makeJwt gives a token with a readable exp, which then decides the refresh time instead of
    // the age: one hour left less the 30-minute lead is 30 minutes.
    restoreWith(AuthSession(makeJwt({{"exp", exp.count()}}), kFixtureRefresh, time.wallNow()));
    time.advance(30min - 1s);
    EXPECT_EQ(refreshCalls(), 0);
    // The refresh starts when the timer fires and is answered 120 ms later, so the extra delay is
    // needed for the new token to be in place.
    time.advance(1s + FixtureV1Api::kCallDelay);
    EXPECT_EQ(refreshCalls(), 1);
    EXPECT_EQ(auth.accessToken(), "xQ7kWm2pVb9tLr4sNc8d.qa-access-stub-n1.mrk");
    EXPECT_EQ(store.stored, auth.session());

    // The new token has no claims: the next refresh comes 2.5 hours later.
    time.advance(150min - 1s);
    EXPECT_EQ(refreshCalls(), 1);
    time.advance(1s + FixtureV1Api::kCallDelay);
    EXPECT_EQ(refreshCalls(), 2);
}

TEST_F(AuthControllerTest, AnExpiredSessionIsRefreshedAtOnceKeepingWhoTheStudentIs) {
    // restoreWith() runs the backend's 120 ms: the zero timer's refresh ends.
    restoreWith(fixtureSession(time.wallNow() - 4h));
    // 4 hours old against a life of 3: the refresh was due 1.5 hours ago, so it starts without a
    // wait.
    EXPECT_EQ(refreshCalls(), 1);
    ASSERT_TRUE(auth.session());
    EXPECT_EQ(auth.session()->obtainedAt(), time.wallNow());
    EXPECT_EQ(auth.session()->userId(), 7);
    EXPECT_EQ(auth.session()->displayName(), "Ada Lovelace");
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
}

TEST_F(AuthControllerTest, ARefreshWhoseTokenFileCannotBeSavedKeepsTheNewTokensAndSavesLater) {
    restoreWith(fixtureSession(time.wallNow() - 1min));
    const AuthSession before = *store.stored;
    store.failSave = true;
    // The session is 1 minute old, so its refresh falls due after 149 minutes. The rest of this
    // advance already runs into the save retries, so the counts below start from failedSaves and
    // not from a fixed number.
    time.advance(150min + FixtureV1Api::kCallDelay);
    ASSERT_EQ(refreshCalls(), 1);
    // The rotated tokens live on in memory; the file still holds the old ones.
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    EXPECT_EQ(auth.accessToken(), "xQ7kWm2pVb9tLr4sNc8d.qa-access-stub-n1.mrk");
    EXPECT_EQ(store.stored, before);
    const int failedSaves = store.saves;

    // Still failing: tried again after 30 s, and again after that.
    time.advance(AuthController::kSaveRetryDelay);
    EXPECT_EQ(store.saves, failedSaves + 1);
    store.failSave = false;
    time.advance(AuthController::kSaveRetryDelay);
    EXPECT_EQ(store.saves, failedSaves + 2);
    EXPECT_EQ(store.stored, auth.session());
    // Saved: nothing more is tried.
    time.advance(AuthController::kSaveRetryDelay * 3);
    EXPECT_EQ(store.saves, failedSaves + 2);
}

TEST_F(AuthControllerTest, UnreachableRefreshesBackOffFromThirtyToThreeHundredSeconds) {
    // One failure for the restore, six for the loop and one after it; the ninth refresh finds the
    // queue empty and succeeds.
    for (int i = 0; i < 8; ++i)
        api.queueFailure(NetworkError("No connection."));
    restoreWith(fixtureSession(time.wallNow() - 4h));
    ASSERT_EQ(refreshCalls(), 1);
    // Each wait doubles the one before until the cap: 240 s would become 480 and is held at 300.
    for (const auto wait : {30s, 60s, 120s, 240s, 300s, 300s}) {
        const int before = refreshCalls();
        time.advance(wait - 1ms);
        EXPECT_EQ(refreshCalls(), before) << wait.count();
        // Adding the call delay ends each round just as the failure arrives, which is when the
        // next wait begins to count.
        time.advance(1ms + FixtureV1Api::kCallDelay);
        EXPECT_EQ(refreshCalls(), before + 1) << wait.count();
        EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    }
    // One more failure, then a success resets the delay to 30 s.
    time.advance(300s + FixtureV1Api::kCallDelay);
    time.advance(300s + FixtureV1Api::kCallDelay);
    EXPECT_EQ(refreshCalls(), 9);
    EXPECT_EQ(auth.session()->obtainedAt(), time.wallNow());
    // Queued after the success, so the failure hits the regular refresh 2.5 hours on. The eleventh
    // call, 30 s after that and not 300, shows that the delay was reset.
    api.queueFailure(NetworkError("No connection."));
    time.advance(150min + FixtureV1Api::kCallDelay);
    EXPECT_EQ(refreshCalls(), 10);
    time.advance(30s + FixtureV1Api::kCallDelay);
    EXPECT_EQ(refreshCalls(), 11);
}

TEST_F(AuthControllerTest, SimultaneousRecoveriesShareOneRefresh) {
    restoreWith(fixtureSession(time.wallNow()));
    const std::string sent = *auth.accessToken();
    auto a = observe(auth.recover(sent));
    auto b = observe(auth.recover(sent));
    auto c = observe(auth.recover(sent));
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_EQ(refreshCalls(), 1);
    for (const auto &result : {a, b, c})
        EXPECT_EQ(result->outcome().get(), RecoverOutcome::retry);
    EXPECT_NE(auth.accessToken(), sent);

    // A 401 for a token that is no longer current: just resend.
    EXPECT_EQ(settle(auth.recover(sent)), RecoverOutcome::retry);
    EXPECT_EQ(refreshCalls(), 1);

    // The midterm's refresh joins the one in flight too.
    time.advance(3h);
    ASSERT_EQ(refreshCalls(), 2);
    auto midterm = observe(auth.refreshIfExpiringSoon());
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_TRUE(midterm->isSettled());
}

TEST_F(AuthControllerTest, MidtermRefreshOnlyWhenExpiryIsWithinTwoAndAHalfHours) {
    restoreWith(fixtureSession(time.wallNow()));
    settle(auth.refreshIfExpiringSoon());
    EXPECT_EQ(refreshCalls(), 0) << "3 hours left";
    // Thirty minutes on, plus the two 120 ms steps already run, leaves just under 2.5 hours, so
    // the next call refreshes. The session's own timer is not due for about two more hours and
    // cannot be the cause.
    time.advance(30min);
    settle(auth.refreshIfExpiringSoon());
    EXPECT_EQ(refreshCalls(), 1) << "2.5 hours left";
}

TEST_F(AuthControllerTest, ARefusedRefreshEndsTheSession) {
    restoreWith(fixtureSession(time.wallNow()));
    api.queueFailure(ApiError(401, {}));
    // A 401 to the refresh itself is final, unlike the network failures that are retried: session,
    // stored tokens and timer all go.
    EXPECT_EQ(settle(auth.recover(*auth.accessToken())), RecoverOutcome::denied);
    EXPECT_EQ(auth.status(), AuthStatus::signedOut);
    EXPECT_EQ(auth.problem(), (AuthProblem{AuthProblemKind::sessionEnded,
                                           "Your session ended. Please sign in again."}));
    EXPECT_EQ(store.stored, std::nullopt);
    EXPECT_EQ(time.pendingTimers(), 0u);
    EXPECT_EQ(settle(auth.recover("anything")), RecoverOutcome::denied);
}

TEST_F(AuthControllerTest, ARefreshAnsweredAfterSignOutChangesNothing) {
    restoreWith(fixtureSession(time.wallNow()));
    auto refresh = observe(auth.recover(*auth.accessToken()));
    auto signOut = observe(auth.signOut());
    // Settled without moving the clock, so the session is gone while the refresh is still waiting
    // for its answer.
    EXPECT_EQ(signOut->outcome().get(), SignOutResult{SignedOut{}});
    time.advance(FixtureV1Api::kCallDelay);
    EXPECT_EQ(refresh->outcome().get(), RecoverOutcome::denied);
    EXPECT_EQ(auth.session(), std::nullopt);
    EXPECT_EQ(store.stored, std::nullopt);
}

TEST_F(AuthControllerTest, ANameChangeDuringARefreshKeepsBothTheNameAndTheNewTokens) {
    restoreWith(fixtureSession(time.wallNow()));
    auto refresh = observe(auth.recover(*auth.accessToken()));
    // settle() moves the clock by the 120 ms that the refresh needs as well, so both have ended
    // here. The refresh must build on the session as it is when the answer comes; using the one it
    // started with would bring back the old name.
    settle(auth.updateStudent(Student{7, "Ada", "King"}));
    EXPECT_EQ(refresh->outcome().get(), RecoverOutcome::retry);
    ASSERT_TRUE(auth.session());
    EXPECT_EQ(auth.session()->displayName(), "Ada King");
    EXPECT_EQ(auth.accessToken(), "xQ7kWm2pVb9tLr4sNc8d.qa-access-stub-n1.mrk");
    EXPECT_EQ(store.stored, auth.session());

    // The same student again: no save, no notification.
    const int saves = store.saves;
    const int seen = notifications;
    settle(auth.updateStudent(Student{7, "Ada", "King"}));
    EXPECT_EQ(store.saves, saves);
    EXPECT_EQ(notifications, seen);
}

TEST_F(AuthControllerTest, UnsentWorkBlocksAPlainSignOutButNotAForcedOne) {
    restoreWith(fixtureSession(time.wallNow()));
    unsent.registerCounter("exam outbox", []() -> QCoro::Task<std::int64_t> { co_return 1; });

    const auto blocked = settle(auth.signOut());
    ASSERT_TRUE(std::holds_alternative<SignOutBlocked>(blocked));
    EXPECT_EQ(std::get<SignOutBlocked>(blocked).summary.total(), 1);
    EXPECT_EQ(auth.status(), AuthStatus::signedIn);
    EXPECT_TRUE(store.stored);

    // Forced: the counter still reports 1, yet the session and the stored tokens go.
    EXPECT_EQ(settle(auth.signOut(true)), SignOutResult{SignedOut{}});
    EXPECT_EQ(auth.status(), AuthStatus::signedOut);
    EXPECT_EQ(auth.problem(), std::nullopt);
    EXPECT_EQ(store.stored, std::nullopt);
    EXPECT_EQ(time.pendingTimers(), 0u);
}

TEST(AuthTexts, EnumerationsAndProblemsPrintInTheirTextForms) {
    EXPECT_EQ(toString(AuthStatus::signingIn), "AuthStatus.signingIn");
    EXPECT_EQ(toString(AuthProblemKind::sessionEnded), "AuthProblemKind.sessionEnded");
    EXPECT_EQ((AuthProblem{AuthProblemKind::offline, "No connection."}).toString(),
              "AuthProblem(AuthProblemKind.offline, No connection.)");
}

} // namespace
