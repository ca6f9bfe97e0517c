/*
 * Moves one session between memory, the token file and the backend, and shows it to observers
 * through status_, problem_ and changed(). Signing in or restoring puts the session in memory and
 * arms refreshTimer_; the timer, recover() and the midterm check all end in refreshOnce(), so they
 * share one run of refreshSession(). Coroutines that use members after a wait take a guard_ token
 * first and test it on waking, because the controller may be gone by then. The session may also
 * have changed during a wait, which isCurrent() detects.
 */
#include "core/auth/auth_controller.h"

#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/async/timeout.h"
#include "core/auth/token_claims.h"
#include "core/auth/token_store.h"
#include "core/clock/clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/http/api_exception.h"
#include "core/models/home_response.h"
#include "core/models/wire_text.h"
#include "core/unsent/unsent_work.h"

#include <QDebug>

namespace quorlan {

namespace {

AuthProblem problemOf(AuthProblemKind kind, std::string_view message, bool retryable) {
    return {kind, std::string(message), retryable};
}

std::string trimmedDetail(const ApiError &error) {
    return std::string(trimWhitespace(error.body().detail.value_or("")));
}

} // namespace

std::string AuthController::passwordNotSetText() {
    return "Set your password on " + std::string(kWebsiteDomain) + " first, then sign in here.";
}

AuthController::AuthController(V1Api &api, TokenStore &tokens, UnsentWork &unsent,
                               const Clock &clock, TimerScheduler &scheduler, QObject *parent)
    : QObject(parent)
    , api_(api)
    , tokens_(tokens)
    , unsent_(unsent)
    , clock_(clock)
    , scheduler_(scheduler)
    , onFailure_([](std::exception_ptr failure) {
        qWarning().noquote() << "Quorlan background refresh failed:"
                             << QString::fromStdString(describeFailure(failure));
    })
    , refreshInFlight_([this] { return refreshSession(); }) {}

// Callers store session_ and problem_ before this call, because a directly connected slot reads
// them while changed() is being emitted.
void AuthController::setStatus(AuthStatus status) {
    status_ = status;
    emit changed();
}

// Compares both tokens and is false without a session, so a sign-out during a wait counts as a
// change too.
bool AuthController::isCurrent(const AuthSession &remembered) const {
    return session_ && session_->access() == remembered.access() &&
           session_->refresh() == remembered.refresh();
}

std::optional<std::string> AuthController::accessToken() const {
    if (!session_)
        return std::nullopt;
    return session_->access();
}

QCoro::Task<> AuthController::restore() {
    const auto alive = guard_.token();
    std::optional<AuthSession> stored;
    try {
        stored = co_await tokens_.read();
    } catch (...) {
        // A token file that cannot be read at all is no session: the student
        // signs in again instead of facing a start that never ends.
        qDebug().noquote() << QString::fromStdString("Quorlan token file not read: " +
                                                     describeFailure(std::current_exception()));
    }
    if (!alive)
        co_return;
    if (!stored) {
        setStatus(AuthStatus::signedOut);
        co_return;
    }
    // A session with an expired token is restored as well: scheduleRefresh() then finds a due time
    // in the past and refreshes with no delay.
    session_ = std::move(stored);
    setStatus(AuthStatus::signedIn);
    scheduleRefresh();
}

// The backend's own detail is shown only for a 403, and only if something is left after trimming:
// "password_not_set" with a detail of two spaces falls back to passwordNotSetText(). A status not
// handled here, such as 500, becomes a retryable server problem.
AuthProblem AuthController::mapSignInError(const ApiError &error) {
    const std::string detail = trimmedDetail(error);
    if (error.status() == 401)
        return problemOf(AuthProblemKind::invalidCredentials, kInvalidCredentialsText, false);
    if (error.status() == 403) {
        if (error.code() == "password_not_set")
            return problemOf(AuthProblemKind::passwordNotSet,
                             detail.empty() ? passwordNotSetText() : detail, false);
        return problemOf(AuthProblemKind::refused, detail.empty() ? kRefusedText : detail, false);
    }
    if (error.status() == 429)
        return problemOf(AuthProblemKind::tooManyAttempts, kTooManyAttemptsText, false);
    return problemOf(AuthProblemKind::server, kServerReplyText, true);
}

QCoro::Task<> AuthController::signIn(std::string identifier, std::string password) {
    // A second call while a sign-in runs is ignored, so two logins cannot compete for session_.
    // Blank input also returns without a status change; the password is checked and sent
    // untrimmed.
    if (status_ == AuthStatus::signingIn || status_ == AuthStatus::signedIn)
        co_return;
    const std::string trimmed(trimWhitespace(identifier));
    if (trimmed.empty() || password.empty())
        co_return;
    const auto alive = guard_.token();
    problem_.reset();
    setStatus(AuthStatus::signingIn);

    std::optional<AuthProblem> problem;
    try {
        // Named, not built inside the co_await (docs/architecture.md,
        // "Coroutines").
        AuthLoginRequest request{trimmed, password};
        const AuthTokens reply = co_await api_.authLogin(std::move(request));
        if (!alive)
            co_return;
        AuthSession session(reply.access, reply.refresh, clock_.now(),
                            accessTokenUserId(reply.access));
        // Saved before it reaches session_: a failed write goes to the catch clauses below and
        // ends signed out, whereas a failed write after a refresh keeps the session.
        co_await tokens_.save(session);
        if (!alive)
            co_return;
        session_ = std::move(session);
        retryDelay_ = kFirstRetryDelay;
        setStatus(AuthStatus::signedIn);
        scheduleRefresh();
        co_return;
    } catch (const NetworkError &) {
        problem = problemOf(AuthProblemKind::offline, kOfflineText, true);
    } catch (const UpdateRequired &) {
        problem = problemOf(AuthProblemKind::updateRequired, kUpdateRequiredText, false);
    } catch (const ApiError &error) {
        problem = mapSignInError(error);
    } catch (...) {
        qDebug().noquote() << QString::fromStdString("Quorlan sign-in failed: " +
                                                     describeFailure(std::current_exception()));
        problem = problemOf(AuthProblemKind::server, kServerOtherText, true);
    }
    if (!alive)
        co_return;
    // Set only now, outside the catch clauses, so that one check of the guard covers each kind of
    // failure before a member is touched.
    problem_ = std::move(problem);
    setStatus(AuthStatus::signedOut);
}

// Replaces the pending timer, so one refresh at most is planned. With the three-hour fallback
// lifetime, 10800 s less the lead of 1800 s gives a refresh 9000 s after the tokens arrived; a due
// time already past is raised to zero.
void AuthController::scheduleRefresh() {
    refreshTimer_.cancel();
    if (!session_)
        return;
    const Instant due = session_->expiresAt() - kRefreshLead;
    const auto delay = std::max(due - clock_.now(), std::chrono::microseconds::zero());
    refreshTimer_ = scheduler_.schedule(delay, [this] { startBackgroundRefresh(); });
}

// A timer callback cannot await, so the coroutine runs detached and its unexpected exceptions go
// to onFailure_.
void AuthController::startBackgroundRefresh() {
    startDetached(backgroundRefresh(), onFailure_);
}

QCoro::Task<RecoverOutcome> AuthController::refreshOnce() {
    return refreshInFlight_.join();
}

// Runs only through refreshInFlight_. Two runs side by side would send the same refresh token, and
// the backend replaces that token on use. The outcome tells callers whether to send again (retry),
// give up (denied) or keep the session and try later (unreachable).
QCoro::Task<RecoverOutcome> AuthController::refreshSession() {
    if (!session_)
        co_return RecoverOutcome::denied;
    const auto alive = guard_.token();
    // A copy, because session_ may be replaced or reset during the request; it is what isCurrent()
    // compares with afterwards.
    const AuthSession remembered = *session_;

    std::optional<AuthTokens> reply;
    bool refused = false;
    try {
        RefreshRequest request{remembered.refresh()};
        reply = co_await api_.authRefresh(std::move(request));
    } catch (const ApiError &error) {
        // Only 400 and 401 mean that the refresh token itself was refused. A 503, for example,
        // says nothing about the session, which therefore stays.
        if (error.status() != 400 && error.status() != 401)
            co_return RecoverOutcome::unreachable;
        refused = true;
    } catch (const ApiException &) {
        co_return RecoverOutcome::unreachable;
    }
    if (!alive)
        co_return RecoverOutcome::denied;
    if (refused) {
        // A refusal of old tokens must not end a session that began during the request.
        if (isCurrent(remembered))
            co_await signOutWith(
                problemOf(AuthProblemKind::sessionEnded, kSessionEndedText, false));
        co_return RecoverOutcome::denied;
    }
    // The reply belongs to tokens no longer in use and is dropped. If another session has taken
    // their place, the caller can retry with its token; after a sign-out there is none.
    if (!isCurrent(remembered))
        co_return session_ ? RecoverOutcome::retry : RecoverOutcome::denied;

    // The current session, not the remembered copy: a name that home changed
    // meanwhile stays, and the rotated refresh token is never dropped.
    session_ = session_->copyWith(
        {.access = reply->access, .refresh = reply->refresh, .obtainedAt = clock_.now()});
    // The backend has already rotated the refresh token: losing the file
    // must not lose the session, so the new tokens stay in memory and the
    // save is tried again until it lands.
    co_await saveOrRetryLater();
    if (!alive)
        co_return RecoverOutcome::denied;
    retryDelay_ = kFirstRetryDelay;
    scheduleRefresh();
    emit changed();
    co_return RecoverOutcome::retry;
}

QCoro::Task<RecoverOutcome> AuthController::recover(std::string sentToken) {
    if (!session_)
        co_return RecoverOutcome::denied;
    // The token was already replaced after the request left. If two requests sent with token A
    // both get a 401 and the first refreshes to B, the second arrives here with A, differs from B
    // and retries without another refresh.
    if (session_->access() != sentToken)
        co_return RecoverOutcome::retry;
    co_return co_await refreshOnce();
}

QCoro::Task<> AuthController::backgroundRefresh() {
    if (!session_)
        co_return;
    const auto alive = guard_.token();
    const RecoverOutcome outcome = co_await refreshOnce();
    // Only an unreachable backend needs a timer here: a successful refresh has armed the next one
    // in refreshSession(), and a denied one must not repeat.
    if (!alive || outcome != RecoverOutcome::unreachable || !session_)
        co_return;
    refreshTimer_ = scheduler_.schedule(retryDelay_, [this] { startBackgroundRefresh(); });
    // Doubling stops at 150 s so that the cap is not passed: the waits are 30, 60, 120, 240, then
    // 300 s. A successful refresh or sign-in starts again at 30.
    retryDelay_ = retryDelay_.count() < 150 ? retryDelay_ * 2 : kLongestRetryDelay;
}

QCoro::Task<> AuthController::refreshIfExpiringSoon() {
    // A token with exactly 9000 s left is still refreshed; one with more is left alone.
    if (!session_ || session_->expiresAt() - clock_.now() > kMidtermRefreshWindow)
        co_return;
    try {
        auto refresh = refreshOnce();
        // The outcome is ignored, so an unreachable backend does not hold up the midterm either.
        // Exceptions other than the timeout reach the caller.
        co_await withTimeout(scheduler_, kMidtermRefreshWait, std::move(refresh));
    } catch (const TimeoutError &) {
        // The refresh goes on in the background; the midterm need not wait.
    }
}

QCoro::Task<> AuthController::updateStudent(Student student) {
    if (!session_)
        co_return;
    const std::string name = student.fullName();
    if (session_->userId() == student.id && session_->displayName() == name)
        co_return;
    const auto alive = guard_.token();
    // Both tokens are kept, so a refresh in flight still finds its session current and adds its
    // new tokens to this name.
    session_ = session_->copyWith({.userId = student.id, .displayName = name});
    co_await saveOrRetryLater();
    if (alive)
        emit changed();
}

QCoro::Task<> AuthController::saveOrRetryLater() {
    // This save writes the newest session, so a retry still pending from an earlier failure is no
    // longer needed.
    saveRetryTimer_.cancel();
    if (!session_)
        co_return;
    const auto alive = guard_.token();
    const AuthSession current = *session_;
    try {
        co_await tokens_.save(current);
        co_return;
    } catch (...) {
        qDebug().noquote() << QString::fromStdString("Quorlan token file not saved: " +
                                                     describeFailure(std::current_exception()));
    }
    // After a sign-out there is nothing left to write. Otherwise the retry reads session_ afresh,
    // so it saves any change made in the meantime.
    if (!alive || !session_)
        co_return;
    saveRetryTimer_ = scheduler_.schedule(
        kSaveRetryDelay, [this] { startDetached(saveOrRetryLater(), onFailure_); });
}

QCoro::Task<SignOutResult> AuthController::signOut(bool force) {
    const auto alive = guard_.token();
    if (!force) {
        // Asked before anything is cleared, so a blocked sign-out leaves session, timers and file
        // as they were. With force the question is skipped.
        const UnsentSummary summary = co_await unsent_.summary();
        if (!summary.isEmpty())
            co_return SignOutBlocked{summary};
        if (!alive)
            co_return SignedOut{};
    }
    co_await signOutWith(std::nullopt);
    co_return SignedOut{};
}

QCoro::Task<> AuthController::signOutWith(std::optional<AuthProblem> problem) {
    const auto alive = guard_.token();
    refreshTimer_.cancel();
    saveRetryTimer_.cancel();
    // Reset before the wait: accessToken() stops giving out the token at once, and a refresh in
    // flight finds its session no longer current. The status follows only when the clearing has
    // ended.
    session_.reset();
    co_await tokens_.clear();
    if (!alive)
        co_return;
    problem_ = std::move(problem);
    setStatus(AuthStatus::signedOut);
}

} // namespace quorlan
