/*
 * Carries a lockdown from binding the window through entry to its end, by exit, by the watchdog or
 * by a heartbeat that finds it lost. Window jobs run after mutex_ is let go, so a slow one does
 * not hold up the heartbeat. A version must have been stored before enter gets past its first
 * check. The saved look is moved out by whichever path ends the lockdown, so it is handed back at
 * most once.
 */
#include "lock/lock_service.h"

#include "util/ascii.h"

#include <utility>

namespace quorlan::native {
namespace {

bool isBlank(std::string_view text) {
    return trimAscii(text).empty();
}

} // namespace

// The heartbeat_ initialiser calls now_, so now_ must stay declared before heartbeat_ in the
// class.
LockService::LockService(LockState &state, LockWindowSystem &windows, LockdownSwitches &switches,
                         Clock now, Precheck precheck)
    : state_(state)
    , windows_(windows)
    , switches_(switches)
    , now_(std::move(now))
    , precheck_(std::move(precheck))
    , heartbeat_(now_()) {}

LockService::InitRefusal LockService::init(std::uint64_t window, std::string_view appVersion) {
    if (isBlank(appVersion))
        return InitRefusal::kEmptyVersion;
    if (window == 0 || !windows_.isWindow(window))
        return InitRefusal::kNotAWindow;
    state_.setAppVersionOnce(std::string(appVersion));
    std::lock_guard lock(mutex_);
    window_ = window;
    return InitRefusal::kNone;
}

LockService::Entry LockService::enter(bool strict) {
    Entry entry;
    if (!state_.appVersion())
        return entry;
    const PrecheckReport report = precheck_(strict);
    entry.precheckJson = precheckJson(report);
    if (!report.ok) {
        entry.outcome = Entry::Outcome::kPrecheckFailed;
        return entry;
    }

    std::uint64_t window = 0;
    bool locked = false;
    {
        std::lock_guard lock(mutex_);
        window = window_;
        locked = state_.locked();
    }
    // The look is saved only when not yet locked; on a repeated entry the window is already
    // restyled, and saving again would capture the lockdown's look.
    std::optional<EnterAnswer> answer = windows_.enter(window, !locked, strict);
    std::optional<SavedLook> saved;
    if (!answer)
        entry.note = "the window thread did not answer";
    else if (!answer->error.empty())
        entry.note = "fullscreen failed: " + answer->error;
    else
        saved = std::move(answer->saved);

    std::lock_guard lock(mutex_);
    // Asked afresh, because the mutex was free during the window job. A missing answer or failed
    // restyle still ends in kLocked, with the reason in note.
    if (!state_.locked())
        saved_ = std::move(saved);
    heartbeat_ = now_();
    state_.enter(entry.precheckJson);
    entry.outcome = Entry::Outcome::kLocked;
    return entry;
}

void LockService::exit() {
    std::uint64_t window = 0;
    std::optional<SavedLook> saved;
    bool wish = false;
    {
        std::lock_guard lock(mutex_);
        state_.release();
        saved = std::exchange(saved_, std::nullopt);
        window = window_;
        wish = keepAwakeWish_;
    }
    if (window != 0)
        windows_.exit(window, std::move(saved), wish, true);
}

bool LockService::heartbeat() {
    {
        std::lock_guard lock(mutex_);
        if (!state_.locked())
            return false;
        if (!switches_.lost) {
            heartbeat_ = now_();
            return true;
        }
    }
    // releaseIf locks mutex_ itself, so this call must stay outside the block above. It tests lost
    // again, as another thread may have ended the lockdown meanwhile.
    releaseIf([this] { return switches_.lost.load(); });
    return false;
}

void LockService::keepAwake(bool on) {
    bool effective = false;
    {
        std::lock_guard lock(mutex_);
        keepAwakeWish_ = on;
        // During a lockdown the system is kept awake even when the wish is off.
        effective = on || state_.locked();
    }
    windows_.keepAwake(effective);
}

bool LockService::watchdogTick() {
    return releaseIf([this] { return now_() - heartbeat_ > kHeartbeatLimit; });
}

bool LockService::releaseIf(const std::function<bool()> &due) {
    std::uint64_t window = 0;
    std::optional<SavedLook> saved;
    bool wish = false;
    {
        std::lock_guard lock(mutex_);
        if (!state_.locked() || !due())
            return false;
        state_.release();
        saved = std::exchange(saved_, std::nullopt);
        window = window_;
        wish = keepAwakeWish_;
    }
    // Key blocking and the guard stop at once, even if the window thread is
    // stuck; the window itself is restored when the posted job runs.
    switches_.release();
    windows_.exit(window, std::move(saved), wish, false);
    return true;
}

} // namespace quorlan::native
