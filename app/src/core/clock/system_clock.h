#pragma once

#include "core/clock/clock.h"

namespace quorlan {

// The machine's wall clock, in UTC. Stateless: one instance may be shared by
// any number of users on any thread.
class SystemClock final : public Clock {
public:
    Instant now() const override;
};

} // namespace quorlan
