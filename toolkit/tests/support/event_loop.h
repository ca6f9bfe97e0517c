#pragma once

#include <functional>

namespace qn::test {

// Delivers every event already posted to the UI loop, including the events
// that those deliveries post, until nothing is left (bounded, never sleeps).
void drainEvents();

// Drains events until the predicate holds; false when it never does.
bool drainUntil(const std::function<bool()> &done);

} // namespace qn::test
