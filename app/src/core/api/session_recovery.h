#pragma once

#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

// What a recovery after a 401 achieved.
enum class RecoverOutcome {
    retry,       // a fresh session is in place: repeat with the current token
    unreachable, // the backend could not be asked; the session stays
    denied,      // no session, or the backend refused the refresh and it ended
};

// "RecoverOutcome.retry", ...
std::string toString(RecoverOutcome outcome);

// The sign-in side as the HTTP API client sees it: the token to send, and
// the one recovery after a 401. The sign-in controller implements it, so
// client and controller never include each other. UI thread only.
class SessionRecovery {
public:
    virtual ~SessionRecovery() = default;

    // The signed-in session's access token; none when signed out.
    virtual std::optional<std::string> accessToken() const = 0;

    // Called after a 401 to a request that carried `sentToken`. Concurrent
    // callers with the same token share one refresh.
    virtual QCoro::Task<RecoverOutcome> recover(std::string sentToken) = 0;
};

} // namespace quorlan
