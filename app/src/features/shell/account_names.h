#pragma once

#include "core/auth/auth_session.h"
#include "core/models/home_response.h"

#include <QString>
#include <optional>

namespace quorlan {

// The names the top bar shows for the signed-in student.
struct AccountNames {
    // The home reply's student, else the session's display name; may be none.
    std::optional<QString> fullName;
    // For the greeting; empty when there is none.
    QString firstName;

    static AccountNames of(const std::optional<HomeResponse> &home,
                           const std::optional<AuthSession> &session);
    bool operator==(const AccountNames &) const = default;
};

} // namespace quorlan
