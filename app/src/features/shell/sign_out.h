#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace quorlan {

class AuthController;

// Signs out; when work is still unsent and `context` is still on screen,
// asks first with the unsent-work dialog and signs out anyway only when the
// student chooses "Sign out anyway". The sign-in state's change does the
// rest (the application root shows the sign-in screen).
QCoro::Task<> signOutWithConfirmation(QWidget *context, AuthController &auth);

} // namespace quorlan
