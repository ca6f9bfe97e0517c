#pragma once

#include <string>

namespace quorlan {

// Where a result page stands: fetching, waiting while the backend scores,
// showing the result, or stopped by the network or a refusal.
enum class ResultPhase { loading, scoring, ready, offline, failed };

// "loading", "scoring", ...
std::string toString(ResultPhase phase);

} // namespace quorlan
