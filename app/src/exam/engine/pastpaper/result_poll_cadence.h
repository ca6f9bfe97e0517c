#pragma once

#include "exam/engine/core/engine_timings.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace quorlan {

// How long result polling waits before it asks again. The server may say
// when (a positive poll_after_ms); a failed poll waits the usual time.
// Polling that has run long enough slows down whatever was said.
std::chrono::milliseconds nextResultPoll(const EngineTimings &timings,
                                         std::optional<std::int64_t> pollAfterMs,
                                         std::chrono::microseconds pollingFor);

} // namespace quorlan
