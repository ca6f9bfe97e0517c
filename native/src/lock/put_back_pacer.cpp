/*
 * Counts requests in windows that a request opens: eight pass, a ninth 199 ms after the first is
 * refused, and one at 200 ms opens a new window.
 */
#include "lock/put_back_pacer.h"

namespace quorlan::native {

bool PutBackPacer::allow(Clock::time_point now) {
    if (!windowStart_ || now - *windowStart_ >= kWindow) {
        windowStart_ = now;
        sent_ = 0;
    }
    if (sent_ >= kBurst)
        return false;
    ++sent_;
    return true;
}

} // namespace quorlan::native
