#pragma once

#include "features/home/home_session.h"

namespace quorlan {

class AuthController;

// The sign-in controller as the home controller sees it.
class AuthHomeSession final : public HomeSession {
public:
    explicit AuthHomeSession(AuthController &auth)
        : auth_(auth) {}

    bool isSignedIn() const override;
    std::optional<std::int64_t> sessionUserId() const override;
    QCoro::Task<> updateStudent(Student student) override;

private:
    AuthController &auth_;
};

} // namespace quorlan
