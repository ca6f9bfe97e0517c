#pragma once

#include <chrono>

namespace quorlan {

// A wall-clock instant in UTC. Microseconds: timestamps on the wire carry up
// to six fraction digits, and nothing finer is ever kept.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

} // namespace quorlan
