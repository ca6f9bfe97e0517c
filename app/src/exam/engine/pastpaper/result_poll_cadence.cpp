/*
 * Chooses the wait before the next result poll from three sources in a fixed order.
 */
#include "exam/engine/pastpaper/result_poll_cadence.h"

namespace quorlan {

std::chrono::milliseconds nextResultPoll(const EngineTimings &timings,
                                         std::optional<std::int64_t> pollAfterMs,
                                         std::chrono::microseconds pollingFor) {
    // Comes first: past this limit even a server asking for 500 ms gets resultPollSlow.
    if (pollingFor >= timings.resultPollSlowAfter)
        return timings.resultPollSlow;
    if (pollAfterMs && *pollAfterMs > 0)
        return std::chrono::milliseconds{*pollAfterMs};
    return timings.resultPoll;
}

} // namespace quorlan
