#pragma once

#include "core/clock/instant.h"

namespace quorlan {

// The wall clock: anything that tells the current instant in UTC. Code that
// needs the time takes a Clock so tests can hand it fake time; only
// SystemClock reads the real one.
class Clock {
public:
    virtual ~Clock() = default;

    virtual Instant now() const = 0;
};

} // namespace quorlan
