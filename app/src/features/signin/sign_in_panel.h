#pragma once

#include <QScrollArea>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace quorlan {

class AppButton;
class AppTextField;
class AuthController;
class PasswordToggle;
class SignInProblemNotice;
struct SignInStyle;

// The sign-in form, at most 420 wide, centred, scrolling when the window is
// short: the header (logo and name when compact, else "Welcome back"), the
// login and password fields, the "Sign in" button, the controller's problem
// and the help caption. It follows the sign-in controller and both texts in
// place. The form can be submitted while not signing in, with a login that
// is not blank and a password that is not empty (blanks count). Enter in
// the password submits; Enter in the login submits when the form can be,
// else moves to the password. Nothing of the form is stored.
class SignInPanel : public QScrollArea {
    Q_OBJECT

public:
    explicit SignInPanel(AuthController &auth, QWidget *parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    bool canSubmit() const;
    bool isObscured() const { return obscured_; }

    AppTextField *loginField() const { return login_; }
    AppTextField *passwordField() const { return password_; }
    PasswordToggle *passwordToggle() const { return toggle_; }
    AppButton *submitButton() const { return submit_; }
    // Null while the controller holds no problem.
    SignInProblemNotice *problemNotice() const { return notice_; }

    // Signs in with the texts as typed; does nothing when the form cannot be
    // submitted. A problem that a retry cannot mend empties the password
    // and puts the focus there.
    QCoro::Task<> submit();

private:
    void refresh();
    void refreshNotice();
    void startSubmit();
    void onLoginEnter();
    void toggleObscured();

    AuthController &auth_;
    const SignInStyle &style_;
    QWidget *compactHeader_;
    QWidget *wideHeader_;
    AppTextField *login_;
    AppTextField *password_;
    PasswordToggle *toggle_;
    AppButton *submit_;
    QVBoxLayout *noticeSlot_;
    SignInProblemNotice *notice_ = nullptr;
    bool compact_ = false;
    bool obscured_ = true;
};

} // namespace quorlan
