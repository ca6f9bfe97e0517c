/*
 * Turns a sign-in problem into a finished banner: the kind picks tone and title, and the retry
 * handler decides whether there is an action button. The class keeps a copy of the problem, so its
 * owner can compare that and offersRetry with the present state and build a new banner when either
 * differs.
 */
#include "features/signin/sign_in_problem_notice.h"

#include "uikit/controls/app_button.h"

namespace quorlan {

SignInProblemLook SignInProblemLook::of(AuthProblemKind kind) {
    // Without a default label compilers can warn when a kind has no case; the return after the
    // switch still answers for such a value.
    switch (kind) {
    case AuthProblemKind::invalidCredentials:
        return {NoticeTone::danger, QStringLiteral("Couldn't sign you in")};
    case AuthProblemKind::passwordNotSet:
        return {NoticeTone::info, QStringLiteral("Set your password first")};
    case AuthProblemKind::refused:
        return {NoticeTone::danger, QStringLiteral("This account can't sign in here")};
    case AuthProblemKind::tooManyAttempts:
        return {NoticeTone::warning, QStringLiteral("Too many tries")};
    case AuthProblemKind::offline:
        return {NoticeTone::offline, QStringLiteral("You're offline")};
    // Shares its title with invalidCredentials; only the tone tells the two apart.
    case AuthProblemKind::server:
        return {NoticeTone::warning, QStringLiteral("Couldn't sign you in")};
    case AuthProblemKind::sessionEnded:
        return {NoticeTone::info, QStringLiteral("Please sign in again")};
    case AuthProblemKind::updateRequired:
        return {NoticeTone::warning, QStringLiteral("Update required")};
    }
    return {NoticeTone::warning, QStringLiteral("Couldn't sign you in")};
}

namespace {

// Read before the handler is handed on: arguments have no fixed order.
std::optional<QString> retryLabel(const Pressable::TapHandler &retry) {
    // An empty handler gives no label, so the label and the handler are either both there or both
    // missing.
    if (!retry)
        return std::nullopt;
    return QStringLiteral("Try again");
}

} // namespace

SignInProblemNotice::SignInProblemNotice(const AuthProblem &problem, Pressable::TapHandler retry,
                                         QWidget *parent)
    : NoticeBanner(SignInProblemLook::of(problem.kind).tone,
                   SignInProblemLook::of(problem.kind).title,
                   QString::fromStdString(problem.message), retryLabel(retry), retry, false,
                   std::nullopt, parent)
    , problem_(problem) {
    setObjectName(QStringLiteral("signin.problem"));
    // There is no button without a retry, which is also how offersRetry finds its answer.
    if (actionButton() != nullptr)
        actionButton()->setObjectName(QStringLiteral("signin.problem.retry"));
}

} // namespace quorlan
