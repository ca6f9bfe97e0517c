#pragma once

#include "core/auth/auth_session.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

// Where the one stored session lives between runs. UI thread only.
class TokenStore {
public:
    virtual ~TokenStore() = default;

    // The stored session; none when nothing readable is stored.
    virtual QCoro::Task<std::optional<AuthSession>> read() = 0;
    // Replaces the stored session; a failure propagates and leaves the old one.
    virtual QCoro::Task<> save(AuthSession session) = 0;
    // Forgets the stored session; never fails.
    virtual QCoro::Task<> clear() = 0;
};

} // namespace quorlan
