#pragma once

#include <QObject>
#include <functional>

namespace quorlan {

// Refuses to close the application's window while a strict lockdown holds
// the computer: the close request is dropped without a message and the
// application goes on as before.
class ExitGuard : public QObject {
    Q_OBJECT

public:
    using LockQuery = std::function<bool()>;

    // `locked` answers whether a strict lockdown is held (the lockdown
    // controller's process-wide answer unless a test gives its own).
    explicit ExitGuard(LockQuery locked = {}, QObject *parent = nullptr);

    // Watches `window`'s close requests from now on.
    void watch(QObject *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LockQuery locked_;
};

} // namespace quorlan
