#pragma once

#include "core/unsent/unsent_summary.h"

#include <string>
#include <string_view>
#include <variant>

namespace quorlan {

// The sign-in state, in declaration order.
enum class AuthStatus { starting, signedOut, signingIn, signedIn };

enum class AuthProblemKind {
    invalidCredentials,
    passwordNotSet,
    refused,
    tooManyAttempts,
    offline,
    server,
    sessionEnded,
    updateRequired,
};

// "AuthStatus.signedIn", "AuthProblemKind.offline", ...
std::string toString(AuthStatus status);
std::string toString(AuthProblemKind kind);

// What the student is told after a failed sign-in or a lost session.
struct AuthProblem {
    AuthProblemKind kind{};
    std::string message{};
    bool retryable = false; // whether "Try again" makes sense

    // "AuthProblem(AuthProblemKind.offline, <message>)"
    std::string toString() const;

    bool operator==(const AuthProblem &) const = default;
};

// The result of a sign-out: done, or refused because work is still unsent.
struct SignedOut {
    bool operator==(const SignedOut &) const = default;
};
struct SignOutBlocked {
    UnsentSummary summary;
    bool operator==(const SignOutBlocked &) const = default;
};
using SignOutResult = std::variant<SignedOut, SignOutBlocked>;

} // namespace quorlan
