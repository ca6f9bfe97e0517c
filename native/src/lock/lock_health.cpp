/*
 * Times an unbroken run of failed looks from its first; a gap of exactly 2000 ms is not lost.
 */
#include "lock/lock_health.h"

namespace quorlan::native {

void LockHealth::observe(bool holding, Clock::time_point now) {
    if (holding)
        failingSince_.reset();
    else if (!failingSince_)
        failingSince_ = now;
}

bool LockHealth::lost(Clock::time_point now) const {
    return failingSince_ && now - *failingSince_ > kRestoreLimit;
}

} // namespace quorlan::native
