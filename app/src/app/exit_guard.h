#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

namespace quorlan {

// Stands between a close request of the application's window and the exit.
// While a strict lockdown holds the computer the request is dropped without
// a message and the application goes on as before. Otherwise the final work
// (the last sync of the sittings, bounded by its own limits) runs first and
// the window then closes for real; requests meanwhile are dropped.
class ExitGuard : public QObject {
    Q_OBJECT

public:
    using LockQuery = std::function<bool()>;
    using FinalWork = std::function<QCoro::Task<>()>;

    // `locked` answers whether a strict lockdown is held (the lockdown
    // controller's process-wide answer unless a test gives its own).
    explicit ExitGuard(LockQuery locked = {}, QObject *parent = nullptr);

    // Watches `window`'s close requests from now on.
    void watch(QObject *window);
    // Runs before the window closes; none: it closes at once.
    void setFinalWork(FinalWork work) { finalWork_ = std::move(work); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> finishThenClose(QPointer<QObject> window);

    LockQuery locked_;
    FinalWork finalWork_;
    bool finishing_ = false;
    bool finished_ = false;
};

} // namespace quorlan
