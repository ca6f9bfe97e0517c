/*
 * Gives statuses, problem kinds and whole problems their printable form; the switches have no
 * default, so compilers can warn about an enumerator left out.
 */
#include "core/auth/auth_problem.h"

namespace quorlan {

std::string toString(AuthStatus status) {
    switch (status) {
    case AuthStatus::starting:
        return "AuthStatus.starting";
    case AuthStatus::signedOut:
        return "AuthStatus.signedOut";
    case AuthStatus::signingIn:
        return "AuthStatus.signingIn";
    case AuthStatus::signedIn:
        return "AuthStatus.signedIn";
    }
    // Reached only by a value outside the enumerators, such as an integer 9 cast to AuthStatus.
    return "AuthStatus.unknown";
}

std::string toString(AuthProblemKind kind) {
    switch (kind) {
    case AuthProblemKind::invalidCredentials:
        return "AuthProblemKind.invalidCredentials";
    case AuthProblemKind::passwordNotSet:
        return "AuthProblemKind.passwordNotSet";
    case AuthProblemKind::refused:
        return "AuthProblemKind.refused";
    case AuthProblemKind::tooManyAttempts:
        return "AuthProblemKind.tooManyAttempts";
    case AuthProblemKind::offline:
        return "AuthProblemKind.offline";
    case AuthProblemKind::server:
        return "AuthProblemKind.server";
    case AuthProblemKind::sessionEnded:
        return "AuthProblemKind.sessionEnded";
    case AuthProblemKind::updateRequired:
        return "AuthProblemKind.updateRequired";
    }
    return "AuthProblemKind.unknown";
}

std::string AuthProblem::toString() const {
    // The qualifier is needed: a plain toString here would find only this member, which takes no
    // argument. Since retryable is not printed, two unequal problems can print alike.
    return "AuthProblem(" + quorlan::toString(kind) + ", " + message + ")";
}

} // namespace quorlan
