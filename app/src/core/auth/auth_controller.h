#pragma once

#include "core/api/session_recovery.h"
#include "core/async/failure.h"
#include "core/async/life_guard.h"
#include "core/async/shared_task.h"
#include "core/auth/auth_problem.h"
#include "core/auth/auth_session.h"
#include "core/clock/timer_handle.h"
#include "core/http/product_domain.h"

#include <QObject>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {

class ApiError;
class Clock;
class TimerScheduler;
class TokenStore;
class UnsentWork;
class V1Api;
struct Student;

// Owns the sign-in state: signs in, restores the stored session at start,
// keeps the access token fresh (a timer 30 minutes before expiry, backing off
// from 30 s to 300 s while the backend cannot be reached), lets at most one
// refresh run at a time, recovers the API client after a 401, refreshes ahead
// of a midterm, keeps the student's id and name in step with home, and
// refuses a plain sign-out while work is unsent. Emits changed() after every
// status change (also to the same value), refresh and student change.
// UI thread only; lives as long as the application.
class AuthController final : public QObject, public SessionRecovery {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRefreshLead{1800};
    static constexpr std::chrono::seconds kFirstRetryDelay{30};
    static constexpr std::chrono::seconds kLongestRetryDelay{300};
    // A token file that could not be written is tried again this much later.
    static constexpr std::chrono::seconds kSaveRetryDelay{30};
    // A midterm starts with a fresh token when it expires within this.
    static constexpr std::chrono::seconds kMidtermRefreshWindow{9000};
    static constexpr std::chrono::seconds kMidtermRefreshWait{15};
    static constexpr std::string_view kWebsiteDomain = kProductDomain;

    static constexpr std::string_view kInvalidCredentialsText =
        "That login or password is not right.";
    static constexpr std::string_view kRefusedText =
        "This account can't sign in to the app. Ask your teacher for help.";
    static constexpr std::string_view kTooManyAttemptsText =
        "Too many tries. Wait a few minutes and try again.";
    static constexpr std::string_view kOfflineText =
        "No connection to Quorlan. Check your internet, then press Try again.";
    static constexpr std::string_view kServerReplyText =
        "Quorlan couldn't finish signing you in. Press Try again in a moment.";
    static constexpr std::string_view kServerOtherText =
        "Quorlan couldn't finish signing you in on this computer. Press Try again.";
    static constexpr std::string_view kSessionEndedText =
        "Your session ended. Please sign in again.";
    static constexpr std::string_view kUpdateRequiredText = "Update the Quorlan app to continue.";
    // "Set your password on <domain> first, then sign in here."
    static std::string passwordNotSetText();

    // Every reference must outlive the controller.
    AuthController(V1Api &api, TokenStore &tokens, UnsentWork &unsent, const Clock &clock,
                   TimerScheduler &scheduler, QObject *parent = nullptr);

    AuthStatus status() const { return status_; }
    const std::optional<AuthSession> &session() const { return session_; }
    const std::optional<AuthProblem> &problem() const { return problem_; }
    // Where an unexpected failure of a background refresh goes; a warning
    // line until the application sets its hook.
    void setFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }

    QCoro::Task<> restore();
    // Never fails: a failure becomes the problem and the status signedOut.
    QCoro::Task<> signIn(std::string identifier, std::string password);
    QCoro::Task<SignOutResult> signOut(bool force = false);
    QCoro::Task<> refreshIfExpiringSoon();
    // With the student of every fresh home reply.
    QCoro::Task<> updateStudent(Student student);

    // SessionRecovery, for the HTTP API client.
    std::optional<std::string> accessToken() const override;
    QCoro::Task<RecoverOutcome> recover(std::string sentToken) override;

    // The problem a refused sign-in reply stands for.
    static AuthProblem mapSignInError(const ApiError &error);

signals:
    void changed();

private:
    QCoro::Task<RecoverOutcome> refreshOnce();
    QCoro::Task<RecoverOutcome> refreshSession();
    void scheduleRefresh();
    // Writes the session in memory to the token file; a failed write keeps
    // the session and is tried again after kSaveRetryDelay.
    QCoro::Task<> saveOrRetryLater();
    void startBackgroundRefresh();
    QCoro::Task<> backgroundRefresh();
    QCoro::Task<> signOutWith(std::optional<AuthProblem> problem);
    void setStatus(AuthStatus status);
    // The session still holds the tokens of `remembered`: no sign-out or new
    // sign-in happened meanwhile (a changed name does not count).
    bool isCurrent(const AuthSession &remembered) const;

    V1Api &api_;
    TokenStore &tokens_;
    UnsentWork &unsent_;
    const Clock &clock_;
    TimerScheduler &scheduler_;
    FailureHandler onFailure_;

    AuthStatus status_ = AuthStatus::starting;
    std::optional<AuthSession> session_;
    std::optional<AuthProblem> problem_;
    SharedTask<RecoverOutcome> refreshInFlight_;
    TimerHandle refreshTimer_;
    TimerHandle saveRetryTimer_;
    std::chrono::seconds retryDelay_ = kFirstRetryDelay;
    LifeGuard guard_;
};

} // namespace quorlan
