#pragma once

#include "core/models/home_response.h"

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

// What the home controller needs of the sign-in state: whether a student is
// signed in, and keeping the session's name in step with the backend. The
// sign-in controller serves it; tests use a fake.
class HomeSession {
public:
    virtual ~HomeSession() = default;

    // Signed in, with a session.
    virtual bool isSignedIn() const = 0;
    // The session's user id; none without a session.
    virtual std::optional<std::int64_t> sessionUserId() const = 0;
    // Stores the student's id and full name in the session when they differ.
    virtual QCoro::Task<> updateStudent(Student student) = 0;
};

} // namespace quorlan
