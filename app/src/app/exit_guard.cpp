#include "app/exit_guard.h"

#include "core/async/detached.h"
#include "core/async/outcome.h"
#include "exam/engine/lockdown/lockdown_controller.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace quorlan {

ExitGuard::ExitGuard(LockQuery locked, QObject *parent)
    : QObject(parent)
    , locked_(locked ? std::move(locked) : LockQuery(&LockdownController::strictLockHeld)) {}

void ExitGuard::watch(QObject *window) {
    if (window != nullptr)
        window->installEventFilter(this);
}

bool ExitGuard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::Close || finished_)
        return QObject::eventFilter(watched, event);
    if (locked_()) {
        event->ignore();
        return true;
    }
    if (!finalWork_)
        return QObject::eventFilter(watched, event);
    event->ignore();
    if (!finishing_) {
        finishing_ = true;
        startDetached(finishThenClose(QPointer<QObject>(watched)), {});
    }
    return true;
}

QCoro::Task<> ExitGuard::finishThenClose(QPointer<QObject> window) {
    const QPointer<ExitGuard> self(this);
    // The work never holds the exit back for good: a failure closes too.
    auto work = finalWork_();
    co_await awaitOutcome(std::move(work));
    if (!self)
        co_return;
    finished_ = true;
    // On the next turn: work that ends at once resumes here inside the
    // close event it refused, where a nested close() of the same window is
    // ignored and the program would never quit.
    if (auto *widget = qobject_cast<QWidget *>(window.data()))
        QMetaObject::invokeMethod(widget, &QWidget::close, Qt::QueuedConnection);
}

} // namespace quorlan
