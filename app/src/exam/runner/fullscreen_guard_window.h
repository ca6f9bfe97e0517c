#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

namespace quorlan::sitting {

// What the full-screen guard needs of a locked practice sitting's window:
// the full-screen value (true while the lock is held and not lost) with its
// change signal, and the request that puts the program's window back into
// full screen through the window channel. Midterms have none.
class FullscreenWindowControls : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool fullScreen() const = 0;
    // Fails (throws) when the program's window refuses; the sitting has then
    // already been told of the refusal.
    virtual QCoro::Task<void> setFullScreen(bool on) = 0;

signals:
    void fullScreenChanged();
};

} // namespace quorlan::sitting
