/*
 * Guards the lock flag and its report with one mutex and the application version with another, so
 * precheckWhileLocked never pairs a flag with another entry's report. Readers get copies, which
 * remain usable after release.
 */
#include "lock/lock_state.h"

namespace quorlan::native {

void LockState::enter(std::string precheckJson) {
    std::lock_guard lock(mutex_);
    locked_ = true;
    precheckJson_ = std::move(precheckJson);
}

void LockState::release() {
    std::lock_guard lock(mutex_);
    locked_ = false;
    precheckJson_.clear();
}

std::optional<std::string> LockState::precheckWhileLocked() const {
    std::lock_guard lock(mutex_);
    if (!locked_)
        return std::nullopt;
    return precheckJson_;
}

bool LockState::locked() const {
    std::lock_guard lock(mutex_);
    return locked_;
}

void LockState::setAppVersionOnce(std::string version) {
    std::lock_guard lock(versionMutex_);
    if (!appVersion_)
        appVersion_ = std::move(version);
}

std::optional<std::string> LockState::appVersion() const {
    std::lock_guard lock(versionMutex_);
    return appVersion_;
}

LockState &LockState::process() {
    // Built on the first call, which the language makes thread-safe, then shared by all callers.
    static LockState state;
    return state;
}

} // namespace quorlan::native
