#pragma once

#include "core/auth/auth_problem.h"
#include "uikit/controls/notice_banner.h"

#include <QString>

namespace quorlan {

// The tone and title a sign-in problem is shown with.
struct SignInProblemLook {
    NoticeTone tone;
    QString title;

    static SignInProblemLook of(AuthProblemKind kind);
};

// The banner of a sign-in problem: tone and title by its kind, the
// controller's message as its text, and "Try again" only when a retry is
// given (the problem is retryable and the form can be submitted).
class SignInProblemNotice : public NoticeBanner {
    Q_OBJECT

public:
    SignInProblemNotice(const AuthProblem &problem, Pressable::TapHandler retry,
                        QWidget *parent = nullptr);

    const AuthProblem &problem() const { return problem_; }
    bool offersRetry() const { return actionButton() != nullptr; }

private:
    AuthProblem problem_;
};

} // namespace quorlan
