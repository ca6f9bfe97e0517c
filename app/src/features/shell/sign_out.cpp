/*
 * Tries a plain sign-out first and, only when unsent work blocks it, asks the student and repeats
 * the call with true.
 */
#include "features/shell/sign_out.h"

#include "core/auth/auth_controller.h"
#include "features/shell/unsent_work_dialog.h"

#include <QPointer>
#include <QWidget>

namespace quorlan {

QCoro::Task<> signOutWithConfirmation(QWidget *context, AuthController &auth) {
    // The widget may be deleted while the coroutine waits; the pointer then turns null, which the
    // check after the wait catches.
    QPointer<QWidget> alive = context;
    const SignOutResult result = co_await auth.signOut();
    const auto *blocked = std::get_if<SignOutBlocked>(&result);
    if (blocked == nullptr || !alive || !alive->isVisible())
        co_return;
    UnsentWorkDialog::Texts texts{
        .title = QStringLiteral("Some answers haven't been sent yet"),
        .body = QString::fromStdString(blocked->summary.describe(UnsentSummary::kSignOutSuffix)),
        .keepLabel = QStringLiteral("Stay signed in"),
        .dangerLabel = QStringLiteral("Sign out anyway"),
    };
    const std::optional<bool> answer = co_await UnsentWorkDialog::ask(alive, std::move(texts));
    // An empty answer also differs from true, so it leaves the student signed in.
    if (answer != true)
        co_return;
    co_await auth.signOut(true);
}

} // namespace quorlan
