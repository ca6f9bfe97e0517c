/*
 * Renders a sign-in request as text with a fixed mask, so neither the password nor its length
 * shows.
 */
#include "core/models/auth_messages.h"

namespace quorlan {

std::string AuthLoginRequest::toString() const {
    return "AuthLoginRequest(" + identifier + ", ***)";
}

std::ostream &operator<<(std::ostream &out, const AuthLoginRequest &request) {
    return out << request.toString();
}

} // namespace quorlan
