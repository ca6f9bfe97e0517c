#include "app/exit_guard.h"

#include "exam/engine/lockdown/lockdown_controller.h"

#include <QEvent>

namespace quorlan {

ExitGuard::ExitGuard(LockQuery locked, QObject *parent)
    : QObject(parent)
    , locked_(locked ? std::move(locked) : LockQuery(&LockdownController::strictLockHeld)) {}

void ExitGuard::watch(QObject *window) {
    if (window != nullptr)
        window->installEventFilter(this);
}

bool ExitGuard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Close && locked_()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorlan
