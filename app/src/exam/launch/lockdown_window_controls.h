#pragma once

#include "exam/runner/fullscreen_guard_window.h"

#include <QMetaObject>
#include <exception>
#include <functional>

namespace quorlan {
class PastpaperEngine;
}

namespace quorlan::sitting {

// A practice sitting's window as the runner's full-screen guard sees it: in
// full screen exactly while the engine's lock is held and not lost. Asking
// for full screen asks the engine for its lock; a refusal goes to the
// sitting first (it shows the pre-check page) and then on to the runner.
// UI thread only.
class LockdownWindowControls final : public FullscreenWindowControls {
    Q_OBJECT

public:
    using RefusalHandler = std::function<void(std::exception_ptr)>;

    // The engine must outlive the controls, or dispose() must come first.
    LockdownWindowControls(PastpaperEngine &engine, RefusalHandler onRefused,
                           QObject *parent = nullptr);
    ~LockdownWindowControls() override;

    bool fullScreen() const override { return locked_; }
    // With true: the engine's lock; false does nothing (the sitting leaves
    // full screen only by leaving the lock). Nothing after dispose().
    QCoro::Task<void> setFullScreen(bool on) override;

    // Stops following the engine; once.
    void dispose();
    bool isDisposed() const { return disposed_; }

private:
    void sync();

    PastpaperEngine &engine_;
    RefusalHandler onRefused_;
    QMetaObject::Connection lockListener_;
    bool locked_ = false;
    bool disposed_ = false;
};

} // namespace quorlan::sitting
