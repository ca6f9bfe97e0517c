/*
 * Presents the engine's lockdown as a window's full-screen state. Changes of the lock and requests
 * for full screen both end in one comparison with the last known state, which signals only real
 * differences.
 */
#include "exam/launch/lockdown_window_controls.h"

#include "exam/engine/pastpaper/pastpaper_engine.h"

namespace quorlan::sitting {

LockdownWindowControls::LockdownWindowControls(PastpaperEngine &engine, RefusalHandler onRefused,
                                               QObject *parent)
    : FullscreenWindowControls(parent)
    , engine_(engine)
    , onRefused_(std::move(onRefused)) {
    lockListener_ =
        connect(&engine_.lockdown(), &LockdownController::changed, this, [this] { sync(); });
    sync();
}

LockdownWindowControls::~LockdownWindowControls() {
    dispose();
}

void LockdownWindowControls::sync() {
    if (disposed_)
        return;
    const LockdownController &lock = engine_.lockdown();
    // A lock still marked as locked but lost counts as not full screen.
    const bool locked = lock.locked() && !lock.lockLost();
    if (locked == locked_)
        return;
    locked_ = locked;
    emit fullScreenChanged();
}

QCoro::Task<void> LockdownWindowControls::setFullScreen(bool on) {
    if (!on || disposed_)
        co_return;
    try {
        engine_.ensureLockdown();
    } catch (...) {
        const std::exception_ptr refusal = std::current_exception();
        if (onRefused_)
            onRefused_(refusal);
        // Thrown on after the handler has run, so the awaiting runner also learns of the refusal.
        std::rethrow_exception(refusal);
    }
    // If the lock's own signal has already updated the state, this finds no difference and emits
    // nothing.
    sync();
}

void LockdownWindowControls::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    disconnect(lockListener_);
}

} // namespace quorlan::sitting
