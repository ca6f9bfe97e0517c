/*
 * Words the limit in whole milliseconds, fraction cut: 1500 microseconds gives "timed out after 1
 * ms", while limit() stays exact.
 */
#include "core/async/timeout.h"

#include <string>

namespace quorlan {

TimeoutError::TimeoutError(std::chrono::microseconds limit)
    : std::runtime_error(
          "timed out after " +
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()) +
          " ms")
    , limit_(limit) {}

} // namespace quorlan
