/*
 * Answers the home controller's questions about the session directly from the sign-in controller
 * and keeps no state of its own, so answers are always current.
 */
#include "app/auth_home_session.h"

#include "core/auth/auth_controller.h"

namespace quorlan {

bool AuthHomeSession::isSignedIn() const {
    return auth_.status() == AuthStatus::signedIn && auth_.session().has_value();
}

std::optional<std::int64_t> AuthHomeSession::sessionUserId() const {
    if (!auth_.session())
        return std::nullopt;
    return auth_.session()->userId();
}

QCoro::Task<> AuthHomeSession::updateStudent(Student student) {
    return auth_.updateStudent(std::move(student));
}

} // namespace quorlan
